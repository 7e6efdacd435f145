#pragma once
// The adapters from the reports of the operations on remote files to the
// public listener of each kind (borrowed, may be null: then nothing is
// forwarded): the begin, end and failure of the operation, each file's
// steps on the requesting side (spooled, confirming, accepted, notifying)
// and its end as completed, rejected or failed. The notifying step reaches
// the public fileNotifying (directoryNotifying), the name the public
// listeners give it, not a fileNotified of its own.
#include "engine/operations/chattr/VuriChangeAttributeEventListener.h"
#include "engine/operations/mkd/VuriMakeDirectoryEventListener.h"
#include "engine/operations/remove/VuriRemoveEventListener.h"
#include "engine/operations/rename-link/VuriRenameLinkEventListener.h"
#include "engine/tools-api/_mod/ZyrFilledRecord.h"
#include "engine/tools-api/evt/chattr/ZyrChangeAttributeEventListener.h"
#include "engine/tools-api/evt/link/ZyrLinkEventListener.h"
#include "engine/tools-api/evt/mkd/ZyrMakeDirectoryEventListener.h"
#include "engine/tools-api/evt/remove/ZyrRemoveEventListener.h"
#include "engine/tools-api/evt/rename/ZyrRenameEventListener.h"

namespace zyr::_mod {

// The forwarding every adapter below shares.
template <class Public, class Event, class FileEvent>
class ZyrFileOperationForwarding {
public:
    explicit ZyrFileOperationForwarding(Public* listener) : _listener(listener) {}

protected:
    void _end(void (Public::*report)(const Event&), uint16_t reason) const {
        if (_listener == nullptr) return;
        ZyrFilledRecord<Event> record;
        record.setValues(reason);
        (_listener->*report)(record);
    }
    void _file(void (Public::*report)(const FileEvent&), uint32_t index, uint32_t sequence, const std::string& path,
               bool done, bool parentDone, uint16_t reason) const {
        if (_listener == nullptr) return;
        ZyrFilledRecord<FileEvent> record;
        record.setValues(index, sequence, path, done, parentDone, reason);
        (_listener->*report)(record);
    }

    Public* _listener;
};

// The adapter of an operation that reports only its begin and its end
// through Framework: each to its call of the public listener.
template <class Framework, class Public, class Event, void (Public::*STARTED)(const Event&),
          void (Public::*COMPLETED)(const Event&), void (Public::*FAILED)(const Event&)>
class ZyrBeginEndForwarding : public Framework,
                              public ZyrFileOperationForwarding<Public, Event, evt::ZyrFileOperationFileEvent> {
public:
    explicit ZyrBeginEndForwarding(Public* listener)
        : ZyrFileOperationForwarding<Public, Event, evt::ZyrFileOperationFileEvent>(listener) {}
    void onBegin() override { this->_end(STARTED, 0); }
    void onCompleted() override { this->_end(COMPLETED, 0); }
    void onFailed(uint16_t reason) override { this->_end(FAILED, reason); }
};

class ZyrdrrEventListenerAPI
    : public _zyr::driver::remove::VuriRemoveEventListener,
      public ZyrFileOperationForwarding<evt::remove::ZyrRemoveEventListener, evt::remove::ZyrRemoveEvent,
                                        evt::remove::ZyrRemoveFileEvent> {
public:
    using ZyrFileOperationForwarding::ZyrFileOperationForwarding;
    void onBegin() override;
    void onCompleted() override;
    void onFailed(uint16_t reason) override;
    void fileOnWaiting(const _zyr::driver::remove::VuriRemoveFileEvent& event) override;
    void fileOnConfirming(const _zyr::driver::remove::VuriRemoveFileEvent& event) override;
    void fileOnAccepted(const _zyr::driver::remove::VuriRemoveFileEvent& event) override;
    void fileOnNotifying(const _zyr::driver::remove::VuriRemoveFileEvent& event) override;
    void fileOnCompleted(const _zyr::driver::remove::VuriRemoveFileEvent& event) override;
    void fileOnRejected(const _zyr::driver::remove::VuriRemoveFileEvent& event) override;
    void fileOnError(const _zyr::driver::remove::VuriRemoveFileEvent& event) override;
    bool followsSteps() const override { return _listener != nullptr; }
};

class ZyrdrMakeDirectoryEventListenerAPI
    : public _zyr::driver::mkd::VuriMakeDirectoryEventListener,
      public ZyrFileOperationForwarding<evt::mkd::ZyrMakeDirectoryEventListener, evt::mkd::ZyrMakeDirectoryEvent,
                                        evt::mkd::ZyrMakeDirectoryDirectoryEvent> {
public:
    using ZyrFileOperationForwarding::ZyrFileOperationForwarding;
    void onBegin() override;
    void onCompleted() override;
    void onFailed(uint16_t reason) override;
    void directoryOnWaiting(const _zyr::driver::mkd::VuriMakeDirectoryDirectoryEvent& event) override;
    void directoryOnAccepted(const _zyr::driver::mkd::VuriMakeDirectoryDirectoryEvent& event) override;
    void directoryOnNotifying(const _zyr::driver::mkd::VuriMakeDirectoryDirectoryEvent& event) override;
    void directoryOnCompleted(const _zyr::driver::mkd::VuriMakeDirectoryDirectoryEvent& event) override;
    void directoryOnRejected(const _zyr::driver::mkd::VuriMakeDirectoryDirectoryEvent& event) override;
    void directoryOnError(const _zyr::driver::mkd::VuriMakeDirectoryDirectoryEvent& event) override;
    bool followsSteps() const override { return _listener != nullptr; }
};

// A change of attributes reports only its begin and end: its files' steps
// and ends reach no public operation.
class ZyrdrChangeAttributeEventListenerAPI
    : public ZyrBeginEndForwarding<_zyr::driver::chattr::VuriChangeAttributeEventListener,
                                   evt::chattr::ZyrChangeAttributeEventListener, evt::chattr::ZyrChangeAttributeEvent,
                                   &evt::chattr::ZyrChangeAttributeEventListener::changeAttributeStarted,
                                   &evt::chattr::ZyrChangeAttributeEventListener::changeAttributeCompleted,
                                   &evt::chattr::ZyrChangeAttributeEventListener::changeAttributeFailed> {
public:
    using ZyrBeginEndForwarding::ZyrBeginEndForwarding;
    bool followsSteps() const override { return false; }
};

// A rename's and a link's adapter: the same reports of one framework
// listener, each to its call of the public listener of its kind.
template <class Public, class Event, class FileEvent, void (Public::*STARTED)(const Event&),
          void (Public::*COMPLETED)(const Event&), void (Public::*FAILED)(const Event&)>
class ZyrRenameLinkForwarding : public _zyr::driver::renamelink::VuriRenameLinkEventListener,
                                public ZyrFileOperationForwarding<Public, Event, FileEvent> {
public:
    explicit ZyrRenameLinkForwarding(Public* listener)
        : ZyrFileOperationForwarding<Public, Event, FileEvent>(listener) {}
    void onBegin() override { this->_end(STARTED, 0); }
    void onCompleted() override { this->_end(COMPLETED, 0); }
    void onFailed(uint16_t reason) override { this->_end(FAILED, reason); }
    void fileOnWaiting(const _zyr::driver::renamelink::VuriRenameLinkFileEvent& e) override {
        _fileOf(&Public::fileSpooled, e, 0);
    }
    void fileOnConfirming(const _zyr::driver::renamelink::VuriRenameLinkFileEvent& e) override {
        _fileOf(&Public::fileConfirming, e, 0);
    }
    void fileOnAccepted(const _zyr::driver::renamelink::VuriRenameLinkFileEvent& e) override {
        _fileOf(&Public::fileAccepted, e, 0);
    }
    void fileOnNotifying(const _zyr::driver::renamelink::VuriRenameLinkFileEvent& e) override {
        _fileOf(&Public::fileNotifying, e, 0);
    }
    void fileOnCompleted(const _zyr::driver::renamelink::VuriRenameLinkFileEvent& e) override {
        _fileOf(&Public::fileCompleted, e, 0);
    }
    void fileOnRejected(const _zyr::driver::renamelink::VuriRenameLinkFileEvent& e) override {
        _fileOf(&Public::fileRejected, e, e.reason);
    }
    void fileOnError(const _zyr::driver::renamelink::VuriRenameLinkFileEvent& e) override {
        _fileOf(&Public::fileErrorReceived, e, e.reason);
    }
    bool followsSteps() const override { return this->_listener != nullptr; }

private:
    void _fileOf(void (Public::*report)(const FileEvent&), const _zyr::driver::renamelink::VuriRenameLinkFileEvent& e,
                 uint16_t reason) const {
        this->_file(report, e.sourceIndex, e.sequence, e.path, e.done, false, reason);
    }
};

class ZyrdrRenameEventListenerAPI
    : public ZyrRenameLinkForwarding<
          evt::rename::ZyrRenameEventListener, evt::rename::ZyrRenameEvent, evt::rename::ZyrRenameFileEvent,
          &evt::rename::ZyrRenameEventListener::renameStarted, &evt::rename::ZyrRenameEventListener::renameCompleted,
          &evt::rename::ZyrRenameEventListener::renameFailed> {
public:
    using ZyrRenameLinkForwarding::ZyrRenameLinkForwarding;
};

class ZyrdrLinkEventListenerAPI
    : public ZyrRenameLinkForwarding<evt::link::ZyrLinkEventListener, evt::link::ZyrLinkEvent,
                                     evt::link::ZyrLinkFileEvent, &evt::link::ZyrLinkEventListener::linkStarted,
                                     &evt::link::ZyrLinkEventListener::linkCompleted,
                                     &evt::link::ZyrLinkEventListener::linkFailed> {
public:
    using ZyrRenameLinkForwarding::ZyrRenameLinkForwarding;
};

}  // namespace zyr::_mod
