/*
 * Doubly linked list node that owns one input file through a unique_ptr and points to its
 * neighbours without owning them.
 */
#pragma once

#include <memory>

#include "engine/operations/files/VuriInputFile.h"

namespace _zyr::driver {

// One link of a VuriInputFileList; owns its input file.
class VuriInputFileListElement {
public:
    // Takes the file; allocation failure throws SefoStdException.
    static VuriInputFileListElement* createInstance(VuriInputFile* file);

    explicit VuriInputFileListElement(VuriInputFile* file) : _file(file) {}
    virtual ~VuriInputFileListElement();

    VuriInputFileListElement(const VuriInputFileListElement&) = delete;
    VuriInputFileListElement& operator=(const VuriInputFileListElement&) = delete;

    // Lent, not handed over: the pointer is good only while the element lives.
    virtual VuriInputFile* getValue() const { return _file.get(); }
    virtual VuriInputFileListElement* getPrevious() const { return _previous; }
    virtual VuriInputFileListElement* getNext() const { return _next; }
    // Changes this side only; putting b after a takes a->setNext(b) and b->setPrevious(a).
    virtual void setPrevious(VuriInputFileListElement* previous) { _previous = previous; }
    virtual void setNext(VuriInputFileListElement* next) { _next = next; }

private:
    // Not cleared when a neighbour is deleted, so unlink an element before deleting it.
    VuriInputFileListElement* _previous = nullptr;
    VuriInputFileListElement* _next = nullptr;
    std::unique_ptr<VuriInputFile> _file;
};

}  // namespace _zyr::driver
