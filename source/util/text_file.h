// An open text definition file: its bytes in memory and a read position, with the character
// reads the keyword tokenizer needs and the formatted reads ("%d", "%f", "%lf;%lf;%lf;", "%s")
// that readers use between keywords. Nothing reads past the end; the end of the file is EOF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Text_File {
public:
    Text_File() = default;
    // Reads over text held by the caller, which must outlive the reads (no copy is made).
    Text_File(const char* text, size_t size) { Attach(text, size); }
    Text_File(const Text_File&) = delete;
    Text_File& operator=(const Text_File&) = delete;

    // Reads the file name inside the current data directory (Set_Path_Name), or inside
    // directory (null: the working directory). False when the name is refused or the file is
    // missing or unreadable; the file is then empty. While a Text_File_Cache is open on the
    // thread, the text comes from the cache.
    bool Open(const char* name);
    bool Open_In(const char* directory, const char* name);
    // Reads a file the user named (the program's own settings file, a command-line argument):
    // the path may be absolute and is matched ignoring case, but not confined to a directory.
    bool Open_User_File(const char* path);
    // Takes a copy of text (tests and in-memory documents).
    void Open_Text(std::string text);
    // Reads over caller-held text, as the constructor does.
    void Attach(const char* text, size_t size);

    bool Is_Open() const { return Start != nullptr; }
    bool At_End() const { return Cursor == End; }
    size_t Position() const { return static_cast<size_t>(Cursor - Start); }
    size_t Size() const { return static_cast<size_t>(End - Start); }

    // The next byte (0..255) and advance, or EOF at the end.
    int Get() { return Cursor == End ? -1 : static_cast<unsigned char>(*Cursor++); }
    int Peek() const { return Cursor == End ? -1 : static_cast<unsigned char>(*Cursor); }
    // Moves back one byte (never before the start).
    void Unget() {
        if (Cursor != Start) --Cursor;
    }

    // A subset of fscanf over the file: white space in the format skips any white space; other
    // characters must match exactly; conversions %d %i %u %x %o %f %e %g %s %c %n, each with
    // an optional width and * to read without storing (l for double, L for long double; hh h l
    // ll j z for the integer sizes; a %d or %i into an int is clamped to the int range). %s needs a width ("%127s": at most 127 characters and a NUL) and
    // fails without one. Answers the number of values stored, or EOF when the file ended
    // before the first conversion.
    int Scan(const char* format, ...) __attribute__((format(scanf, 2, 3)));

    // Scan("%*s") and Scan("%lf;%lf;...") with count numbers each ended by separator, without
    // reading a format: Skip_Word answers false when the file ended first; Scan_Doubles stops
    // at the first number that is missing or not followed by the separator and answers how
    // many it stored (EOF when the file ended before the first).
    bool Skip_Word();
    int Scan_Doubles(double* values, int count, char separator);

    // Direct access for the tokenizer's scanning loops.
    const char* Read_Position() const { return Cursor; }
    const char* End_Position() const { return End; }
    void Set_Read_Position(const char* position) { Cursor = position; }

private:
    friend class Text_File_Cache;
    bool Open_Found(const std::string& path);
    // Takes a copy of the text of an open file; false (and empty) when other is not open.
    bool Open_Copy(const Text_File& other);

    std::unique_ptr<char[]> Owned;  // the text of an opened file or of Open_Text
    size_t Owned_Size = 0;
    const char* Start = nullptr;
    const char* Cursor = nullptr;
    const char* End = nullptr;
};

// The white space of the C locale: space, tab, newline, vertical tab, form feed, return.
inline bool Is_Text_Space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Scans over text that every reader shares, eight bytes at a time where it can (definition
// files are mostly words and numbers between runs of spaces). Each answers a position from p
// to end: past the spaces (' ') at p, past the white space at p, or at the first white space.
const char* Skip_Spaces(const char* p, const char* end);
const char* Skip_Text_Space(const char* p, const char* end);
const char* Find_Text_Space(const char* p, const char* end);
