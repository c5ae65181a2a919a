// A small writer of JSON text for the info report: objects, arrays, strings, numbers and truth
// values, with the commas and the string escapes done here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class JsonWriter {
public:
    // Inside an object every value needs a key; inside an array none.
    JsonWriter& Key(std::string_view key);
    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    JsonWriter& String(std::string_view value);
    JsonWriter& Number(uint64_t value);
    JsonWriter& Bool(bool value);

    const std::string& text() const { return text_; }

private:
    void BeforeValue();
    void Open(char bracket);
    void Close(char bracket);

    std::string text_;
    // Per open object or array: whether it has a member yet.
    std::vector<bool> hasMember_;
    bool afterKey_ = false;
};

// `text` as a JSON string literal, quotes included; bytes that are not valid UTF-8 (a file name
// may hold any) become U+FFFD.
std::string JsonQuoted(std::string_view text);
