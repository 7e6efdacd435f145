#pragma once

namespace zyr::_mod {

// A public record that an adapter fills: the record's setters are open to
// the adapter only. Made on the adapter's stack for one listener call.
template <class Record>
class ZyrFilledRecord : public Record {
public:
    using Record::setValues;
};

}  // namespace zyr::_mod
