#include "engine/operations/files/VuriInputFileList.h"

#include <memory>

#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver {

namespace {
constexpr const char* kClazz = "_zyr::driver::VuriInputFileList";
}

VuriInputFileList::~VuriInputFileList() {
    _destructElements();
}

uint64_t VuriInputFileList::size() {
    std::lock_guard<std::mutex> guard(_mutex);
    return _size();
}

void VuriInputFileList::resetIterator() {
    std::lock_guard<std::mutex> guard(_mutex);
    _resetIterator();
}

bool VuriInputFileList::hasNext() {
    std::lock_guard<std::mutex> guard(_mutex);
    return _hasNext();
}

VuriInputFile* VuriInputFileList::next() {
    std::lock_guard<std::mutex> guard(_mutex);
    return _next();
}

uint64_t VuriInputFileList::getIndex() {
    std::lock_guard<std::mutex> guard(_mutex);
    return _getIndex();
}

void VuriInputFileList::add(VuriInputFile* file) {
    std::lock_guard<std::mutex> guard(_mutex);
    _add(file);
}

void VuriInputFileList::finishSupply() {
    std::lock_guard<std::mutex> guard(_mutex);
    _finishSupply();
}

bool VuriInputFileList::isSupplyFinished() {
    std::lock_guard<std::mutex> guard(_mutex);
    return _isSupplyFinished();
}

VuriInputFile* VuriInputFileList::_next() {
    if (_cursor == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(kClazz, __LINE__, "No further input file is in the list.");
    }
    VuriInputFile* file = _cursor->getValue();
    if (file == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(kClazz, __LINE__, "An element of the list holds no input file.");
    }
    _cursor = _cursor->getNext();
    ++_returned;
    return file;
}

void VuriInputFileList::_add(VuriInputFile* file) {
    if (file == nullptr) {
        throw sefo::_rt::SefoNullPointerException(kClazz, __LINE__, "The given input file is null.");
    }
    std::unique_ptr<VuriInputFile> owned(file);
    if ((_head == nullptr) != (_tail == nullptr)) {
        throw sefo::_rt::SefoIllegalStateException(kClazz, __LINE__, "The head and tail of the list disagree.");
    }
    VuriInputFileListElement* element = VuriInputFileListElement::createInstance(owned.get());
    owned.release();
    if (_tail == nullptr) {
        _head = element;
    } else {
        _tail->setNext(element);
        element->setPrevious(_tail);
    }
    _tail = element;
    ++_count;
    if (_cursor == nullptr) {
        _cursor = element;
    }
}

void VuriInputFileList::_destruct() {
    _destructElements();
    _count = 0;
    _returned = 0;
    _supplyFinished = false;
}

void VuriInputFileList::_destructElements() {
    VuriInputFileListElement* element = _head;
    while (element != nullptr) {
        VuriInputFileListElement* following = element->getNext();
        delete element;
        element = following;
    }
    _head = _tail = _cursor = nullptr;
}

}  // namespace _zyr::driver
