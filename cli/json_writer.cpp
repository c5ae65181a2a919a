/*
 * Builds JSON text piece by piece, without line breaks or indentation. Keys, values and opening
 * brackets all pass through BeforeValue, which sets the commas from a stack holding one flag per
 * open object or array. Calls must nest properly, with a Key before each value in an object.
 * Strings go through JsonQuoted, which escapes them and replaces bytes that are not valid UTF-8.
 */
#include "json_writer.h"

#include <cstdio>

namespace {

// The length of the valid UTF-8 sequence at the start of `text`, or 0.
size_t Utf8Length(std::string_view text) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    size_t length = 0;
    uint32_t lowest = 0;
    // C0 and C1 could only start overlong forms, and F5 and above would pass 0x10FFFF, so no
    // branch takes them.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        lowest = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes. E2 82 AC
    // gives 2, then 0x82, then 0x20AC.
    uint32_t code = lead & (0x3F >> (length - 1));
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (byte(i) & 0x3F);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    // A code below lowest was written longer than needed, as E0 80 80 is for 0.
    return code < lowest || code > 0x10FFFF || surrogate ? 0 : length;
}

} // namespace

std::string JsonQuoted(std::string_view text) {
    std::string quoted = "\"";
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += static_cast<char>(c);
        } else if (c == '\n') {
            quoted += "\\n";
        } else if (c == '\r') {
            quoted += "\\r";
        } else if (c == '\t') {
            quoted += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", c);
            quoted += escape;
        } else if (c >= 0x80) {
            const size_t length = Utf8Length(text.substr(i));
            if (length == 0) {
                // One bad byte becomes U+FFFD, and the scan resumes at the very next byte, so
                // valid text after it survives.
                quoted += "\xEF\xBF\xBD";
                ++i;
                continue;
            }
            quoted += text.substr(i, length);
            i += length;
            continue;
        } else {
            quoted += static_cast<char>(c);
        }
        ++i;
    }
    return quoted + "\"";
}

void JsonWriter::BeforeValue() {
    // The comma was already written before the key, so the value after it needs none.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!hasMember_.empty()) {
        if (hasMember_.back())
            text_ += ',';
        hasMember_.back() = true;
    }
}

JsonWriter& JsonWriter::Key(std::string_view key) {
    BeforeValue();
    text_ += JsonQuoted(key) + ':';
    afterKey_ = true;
    return *this;
}

void JsonWriter::Open(char bracket) {
    BeforeValue();
    text_ += bracket;
    // The new level starts without members, so its first one gets no comma.
    hasMember_.push_back(false);
}

void JsonWriter::Close(char bracket) {
    // The enclosing level needs no update, because Open already counted this value there. Each
    // Close needs its Open, or the stack would be popped while empty.
    hasMember_.pop_back();
    text_ += bracket;
}

JsonWriter& JsonWriter::BeginObject() {
    Open('{');
    return *this;
}
JsonWriter& JsonWriter::EndObject() {
    Close('}');
    return *this;
}
JsonWriter& JsonWriter::BeginArray() {
    Open('[');
    return *this;
}
JsonWriter& JsonWriter::EndArray() {
    Close(']');
    return *this;
}
JsonWriter& JsonWriter::String(std::string_view value) {
    BeforeValue();
    text_ += JsonQuoted(value);
    return *this;
}
JsonWriter& JsonWriter::Number(uint64_t value) {
    BeforeValue();
    text_ += std::to_string(value);
    return *this;
}
JsonWriter& JsonWriter::Bool(bool value) {
    BeforeValue();
    text_ += value ? "true" : "false";
    return *this;
}
