#pragma once

namespace _zyr::node {

// A descriptor or transport handle that is closed with the object unless it
// was released to a new owner. Close is the transport's close call.
template <int (*Close)(int)>
class ZyrnOwnedHandle {
public:
    explicit ZyrnOwnedHandle(int handle) noexcept : _handle(handle) {}
    ~ZyrnOwnedHandle() {
        if (_handle >= 0) Close(_handle);
    }
    ZyrnOwnedHandle(const ZyrnOwnedHandle&) = delete;
    ZyrnOwnedHandle& operator=(const ZyrnOwnedHandle&) = delete;

    int get() const noexcept { return _handle; }
    int release() noexcept {
        const int handle = _handle;
        _handle = -1;
        return handle;
    }

private:
    int _handle;
};

}  // namespace _zyr::node
