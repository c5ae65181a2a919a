// An output file that replaces its destination only when complete, as objcopy and make expect:
// the bytes go to a temporary file in the destination's folder, which Commit renames over the
// destination and Abandon removes. Until then an existing destination stays byte for byte as it
// was; a failed or stopped job leaves nothing behind.
//
//   AtomicOutput out;
//   if (!out.Open("fw.bin", "wb")) ...     // errno tells why
//   write to out.stream() ...
//   if (!out.Commit()) ...                 // or out.Abandon(), or let it go out of scope
#pragma once

#include <cstdio>
#include <string>

class AtomicOutput {
public:
    AtomicOutput() = default;
    ~AtomicOutput() { Abandon(); }
    AtomicOutput(const AtomicOutput&) = delete;
    AtomicOutput& operator=(const AtomicOutput&) = delete;
    AtomicOutput(AtomicOutput&& other) noexcept;
    AtomicOutput& operator=(AtomicOutput&& other) noexcept;

    // Opens a stream (fopen `mode`) for `dest`. A new file gets the permissions a plain create
    // gives (umask respected), an existing one keeps its mode. A symbolic link is followed, so
    // the file it names is replaced; a hard link is replaced, so its other names keep the old
    // bytes. A character or block device (/dev/null, /dev/stdout) is written directly. False
    // with errno set when the temporary file can't be made (an unwritable folder, say).
    bool Open(const std::string& dest, const char* mode);

    // The stream to write, null before Open and after Release, Commit or Abandon.
    FILE* stream() const { return stream_; }

    // Where the bytes go until Commit: the temporary file, or the device written directly.
    const std::string& path() const { return temp_.empty() ? dest_ : temp_; }

    // Hands the stream to a caller that closes it itself with fclose (and checks that close);
    // Commit then only renames.
    FILE* Release();

    // Closes the stream if still held, with its last buffer written out. False when that fails
    // (data that never reached the file); the output is then abandoned, errno telling why. Lets a
    // set of outputs find every failed write before the first one is put in place.
    bool Close();

    // Closes the stream if still held and puts the file in place of the destination. False when
    // the close fails or the rename does; the temporary file is then removed and the destination
    // left as it was.
    bool Commit();

    // Closes the stream and removes the temporary file. Nothing happens after Commit.
    void Abandon();

private:
    FILE* stream_ = nullptr;
    std::string dest_; // the path replaced: the destination, its link resolved
    std::string temp_; // empty when the destination is written directly
    int slot_ = -1;    // where the temporary file's name is kept for RemoveOutstandingOutputs
    bool open_ = false;
};

// Removes every temporary file of an AtomicOutput not yet committed or abandoned. Safe in a
// signal handler that runs on the thread that opens and commits the outputs (it only unlinks).
void RemoveOutstandingOutputs();
