#pragma once

#include <cstddef>
#include <cstdint>

// Reads the frames of one direction of a WebSocket connection from its byte
// stream, in whatever pieces the stream comes: the payload of data frames
// (binary, text and their continuations) is handed out as it arrives, still
// masked, with the key that unmasks it, so that the taker unmasks it as it
// copies it on; a control frame is collected whole and unmasked. A client reads
// unmasked frames, a server masked ones. Frames the protocol forbids end the
// reading with a close status for the connection's failure.
class ws_frame_reader {
public:
    enum class event { need_more, data, ping, pong, close, error };

    struct step {
        event what = event::need_more;
        // Bytes of the input taken by this step.
        size_t consumed = 0;
        // data: the payload piece, inside the input; ping, pong, close: the
        // control frame's payload, inside the reader.
        const uint8_t* payload = nullptr;
        size_t length = 0;
        // data of a masked frame: its key, inside the reader until the next
        // step (null when unmasked), and the key's position at the piece's
        // first byte (see ws_mask_copy).
        const uint8_t* key = nullptr;
        size_t key_offset = 0;
    };

    explicit ws_frame_reader(bool masked) : _masked(masked) {}

    // Takes bytes from input[0, length) up to the next event. Once a close
    // frame or an error was read, nothing more is taken.
    step next(const uint8_t* input, size_t length);

    // The close status to fail the connection with after an error.
    uint16_t error_status() const { return _error_status; }

private:
    static constexpr size_t HEADER_MAX = 14;
    static constexpr size_t CONTROL_MAX = 125;

    // Checks a complete header and starts its frame; false on a forbidden one.
    bool startFrame();
    step fail(uint16_t status, size_t consumed);

    bool _masked;
    bool _ended = false;
    uint16_t _error_status = 0;
    // The header being read.
    uint8_t _header[HEADER_MAX] = {};
    size_t _header_have = 0;
    // The frame whose payload is being read.
    bool _in_payload = false;
    uint8_t _opcode = 0;
    uint64_t _left = 0;
    uint8_t _key[4] = {};
    size_t _key_offset = 0;
    // Whether a fragmented data message is open (a continuation may follow).
    bool _in_message = false;
    uint8_t _control[CONTROL_MAX] = {};
    size_t _control_length = 0;
};
