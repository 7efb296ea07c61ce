// Object file reader and writer: records field by field, little-endian, every count, offset
// and length checked against the image before it is used.
#include "aisystem/object_file.h"

#include <cstring>
#include <string_view>

#include "aisystem/instruction.h"
#include "platform/data_files.h"

namespace {

// Reads fixed-width fields from a window of bytes; a read past its end fails instead of
// overrunning, so a lying count or offset becomes an error.
class Byte_Reader {
public:
    // The bytes are borrowed, so they must outlive the reader.
    Byte_Reader(const uint8_t* data, size_t size) : data(data), size(size) {}
    // Seeking to exactly the end is allowed, so an empty table may sit behind the last byte of the
    // image. A refused seek leaves the position where it was.
    bool Seek(uint64_t at) {
        if (at > size) return false;
        position = size_t(at);
        return true;
    }
    // Compares with what is left instead of adding n to the position, so a huge n cannot wrap. The
    // subtraction relies on position never passing size, which holds as long as callers ask here
    // before they read or skip.
    bool Has(uint64_t n) const { return n <= size - position; }
    // Like the wider reads and Skip below, this does no check of its own: the caller must first
    // have asked Has for the bytes.
    uint8_t U8() { return data[position++]; }
    uint16_t U16() {
        uint16_t v = Get_U16(data + position);
        position += 2;
        return v;
    }
    uint32_t U32() {
        uint32_t v = Get_U32(data + position);
        position += 4;
        return v;
    }
    const uint8_t* Here() const { return data + position; }
    void Skip(size_t n) { position += n; }

private:
    const uint8_t* data;
    size_t size;
    size_t position = 0;
};

// Writes fixed-width fields into a buffer sized beforehand from the header. A write that does
// not fit is dropped and remembered, so records that disagree with the header's sizes show as
// an error instead of overrunning the buffer.
class Byte_Writer {
public:
    // The end is fixed here and the buffer is borrowed, so it must not be reallocated while fields
    // are still being written.
    Byte_Writer(uint8_t* data, size_t size) : at(data), end(data + size) {}
    void U8(uint8_t v) { Put(&v, 1); }
    void U16(uint16_t v) {
        uint8_t b[2];
        Put_U16(b, v);
        Put(b, 2);
    }
    void U32(uint32_t v) {
        uint8_t b[4];
        Put_U32(b, v);
        Put(b, 4);
    }
    void Bytes(const void* p, size_t n) { Put(p, n); }
    // Writes blocks of eight while more than eight bytes remain, then the last zero to eight: 20
    // becomes 8, 8 and 4.
    void Zeros(size_t n) {
        static constexpr uint8_t zeros[8] = {};
        for (; n > sizeof zeros; n -= sizeof zeros) Put(zeros, sizeof zeros);
        Put(zeros, n);
    }
    // True when exactly the whole buffer was written.
    bool Filled() const { return at == end && !overrun; }

private:
    // A write is stored whole or not at all. After a refused one the position stays put and a
    // shorter write may still fit, but overrun remains set, so Filled answers false whatever
    // follows.
    void Put(const void* p, size_t n) {
        if (size_t(end - at) < n) {
            overrun = true;
            return;
        }
        // memcpy must not be given a null pointer even for zero bytes, so an empty write skips it.
        if (n) std::memcpy(at, p, n);
        at += n;
    }
    uint8_t* at;
    uint8_t* end;
    bool overrun = false;
};

// The field widths must add up to STATE_RECORD_SIZE, 1 + 1 + 2 + 4 + 4 = 12, because the header's
// offsets are computed from that constant. Read_State must take the fields in the same order.
void Write_State(Byte_Writer& w, const State_Record& r) {
    w.U8(r.Key);
    w.U8(r.Flags);
    w.U16(r.Number);
    w.U32(r.Entry);
    w.U32(r.Next);
}
State_Record Read_State(Byte_Reader& r) {
    State_Record s;
    s.Key = r.U8();
    s.Flags = r.U8();
    s.Number = r.U16();
    s.Entry = r.U32();
    s.Next = r.U32();
    return s;
}

// Two words and five flag bytes make 13 bytes; three zeros fill the record to
// FUNCTION_RECORD_SIZE, 16.
void Write_Function(Byte_Writer& w, const Function_Record& f) {
    w.U32(f.Name);
    w.U32(f.Address);
    w.U8(f.Defined);
    w.U8(f.Referenced);
    w.U8(f.C_Function);
    w.U8(f.Overload);
    w.U8(f.No_Prelink);
    w.Zeros(3);
}
Function_Record Read_Function(Byte_Reader& r) {
    Function_Record f;
    f.Name = r.U32();
    f.Address = r.U32();
    f.Defined = r.U8();
    f.Referenced = r.U8();
    f.C_Function = r.U8();
    f.Overload = r.U8();
    f.No_Prelink = r.U8();
    // Steps over the padding so that the next record starts at its proper place; the values of
    // these bytes are not looked at.
    r.Skip(3);
    return f;
}

// The two zeros bring 4 + 4 + 2 up to the 12 bytes of VARIABLE_RECORD_SIZE. Globals and
// per-instance variables share this layout.
void Write_Variable(Byte_Writer& w, const Variable_Record& v) {
    w.U32(v.Name);
    w.U32(v.Offset);
    w.U16(v.Type);
    w.Zeros(2);
}
Variable_Record Read_Variable(Byte_Reader& r) {
    Variable_Record v;
    v.Name = r.U32();
    v.Offset = r.U32();
    v.Type = r.U16();
    r.Skip(2);
    return v;
}

// The fields fill 4 + 2 + 2 + 4 = 12 bytes, IMPORT_RECORD_SIZE, without padding.
void Write_Import(Byte_Writer& w, const Import_Record& i) {
    w.U32(i.Name);
    w.U16(i.Type);
    w.U16(i.Number);
    w.U32(i.Address);
}
Import_Record Read_Import(Byte_Reader& r) {
    Import_Record i;
    i.Name = r.U32();
    i.Type = r.U16();
    i.Number = r.U16();
    i.Address = r.U32();
    return i;
}

// Here the padding sits in the middle, so Size lies at byte 8 of the 12-byte record, and Read_Type
// has to skip it before reading Size.
void Write_Type(Byte_Writer& w, const Type_Record& t) {
    w.U32(t.Name);
    w.U16(t.Type);
    w.Zeros(2);
    w.U32(t.Size);
}
Type_Record Read_Type(Byte_Reader& r) {
    Type_Record t;
    t.Name = r.U32();
    t.Type = r.U16();
    r.Skip(2);
    t.Size = r.U32();
    return t;
}

// Reads `count` records of `record_size` bytes at `offset` of the image.
template <class Record, class Read>
bool Read_Table(Byte_Reader& image, const Object_File_Header& h, uint32_t count_word,
                uint32_t offset_word, uint32_t record_size, const char* what, Read read,
                std::vector<Record>& out, std::string& error) {
    int32_t count = h.Word[count_word], offset = h.Word[offset_word];
    // Seek must come before Has, which measures from the current position. The product is taken in
    // 64 bits: 0x10000000 records of 16 bytes would be 0 in 32 bits and pass. Once this test
    // holds, the read callbacks need no checks of their own.
    if (count < 0 || offset < 0 || !image.Seek(uint32_t(offset)) ||
        !image.Has(uint64_t(count) * record_size)) {
        error = std::string(what) + " table lies outside the image";
        return false;
    }
    out.clear();
    // Reserved only after the check, so a count cannot ask for more records than the image has
    // bytes for.
    out.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) out.push_back(read(image));
    return true;
}

// Walks the strings one after another, since their lengths vary and no single size check can cover
// the table. Each is a byte holding length + 1, the text and a NUL: "abc" is stored as 4, 'a',
// 'b', 'c', 0 and takes five bytes.
bool Read_Strings(Byte_Reader& image, const Object_File_Header& h, std::vector<std::string>& out,
                  std::string& error) {
    int32_t count = h.Word[OFW_STRING_COUNT], offset = h.Word[OFW_STRING_OFFSET];
    // The count is limited before it reaches reserve, as it cannot be compared with the image size
    // in one step.
    if (count < 0 || uint32_t(count) > MAX_MODULE_STRINGS) {
        error = "string count is out of range";
        return false;
    }
    if (offset < 0 || !image.Seek(uint32_t(offset))) {
        error = "string table lies outside the image";
        return false;
    }
    out.clear();
    out.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        if (!image.Has(1)) {
            error = "string table runs off the image";
            return false;
        }
        uint8_t stored = image.U8();  // length + 1
        // Zero has to be refused before stored - 1 is used below, where it would wrap. A stored
        // value of 1 is valid and means the empty string.
        if (stored == 0 || !image.Has(stored)) {
            error = stored == 0 ? "string has a zero length byte" : "string runs off the image";
            return false;
        }
        std::string_view text(reinterpret_cast<const char*>(image.Here()), stored - 1u);
        // The NUL must be the last of the stored bytes and the only one, so the text has the same
        // length whether it is read by count or up to its terminator.
        if (image.Here()[stored - 1] != 0 || text.find('\0') != std::string_view::npos) {
            error = "string is not terminated where its length says";
            return false;
        }
        out.emplace_back(text);
        image.Skip(stored);
    }
    return true;
}

// Everything the records and the code refer to must exist.
class Content_Checker {
public:
    Content_Checker(const Object_File& f, std::string& error) : f(f), error(error) {}

    // The order matters. Check_Types bounds the struct sizes the later checks add up,
    // Check_Variables proves the segment sizes are not negative before Check_Code compares
    // operands with them, and Check_Code fills starts, which the state and function checks read.
    // The first failure stops the chain, so its message is the one reported.
    bool Check() {
        return Check_Types() && Check_Names() && Check_Variables() && Check_Code() &&
               Check_States() && Check_Functions();
    }

private:
    const Object_File& f;
    std::string& error;
    std::vector<uint8_t> starts;  // 1 at every instruction start of the code

    // Returns false so that a check can set the message and leave in one statement.
    bool Fail(std::string message) {
        error = std::move(message);
        return false;
    }
    bool Name_Ok(uint32_t name) const { return name < f.Strings.size(); }
    // Only asks whether the id exists; the size found is dropped.
    bool Type_Ok(uint32_t type) const {
        uint32_t size;
        return Object_Type_Size(f.Types, type, size);
    }
    // Takes 64 bits so that a branch target below zero, which arrives as a huge unsigned number,
    // fails the range test. An offset equal to the code size fails as well.
    bool Is_Start(uint64_t offset) const { return offset < starts.size() && starts[offset]; }

    bool Check_Types() {
        for (size_t i = 0; i < f.Types.size(); ++i) {
            // Object_Type_Size answers ids below BASE_USER_TYPE from the built-in table, so a
            // struct record with such an id would never be consulted.
            if (f.Types[i].Type < BASE_USER_TYPE) return Fail("struct type has a built-in type id");
            if (f.Types[i].Size > MAX_SEGMENT_SIZE) return Fail("struct type is too large");
            // Each id is compared with those before it. Object_Type_Size takes the first match, so
            // a second record with the same id would be silently ignored.
            for (size_t j = 0; j < i; ++j)
                if (f.Types[j].Type == f.Types[i].Type)
                    return Fail("struct type id is defined twice");
        }
        return true;
    }

    // Covers the name fields of the records; string indices inside the code are tested in
    // Check_Operands.
    bool Check_Names() {
        for (auto& r : f.Types)
            if (!Name_Ok(r.Name)) return Fail("type name index is out of range");
        for (auto& r : f.Functions)
            if (!Name_Ok(r.Name)) return Fail("function name index is out of range");
        for (auto& r : f.Globals)
            if (!Name_Ok(r.Name)) return Fail("variable name index is out of range");
        for (auto& r : f.Instance_Variables)
            if (!Name_Ok(r.Name)) return Fail("variable name index is out of range");
        for (auto& r : f.Imports)
            if (!Name_Ok(r.Name)) return Fail("import name index is out of range");
        return true;
    }

    // Expects a segment size that is not negative, since the cast below would turn a negative one
    // into a huge limit. A variable may end exactly at the segment's end: 12 bytes at offset 4 fit
    // a segment of 16, at offset 8 they do not.
    bool Check_Segment(const std::vector<Variable_Record>& vars, int32_t segment_size) {
        for (auto& v : vars) {
            uint32_t size;
            if (!Object_Type_Size(f.Types, v.Type, size))
                return Fail("variable has an unknown type id");
            // Added in 64 bits, because an offset of 0xFFFFFFFC plus 12 would wrap to 8 in 32 bits
            // and seem to fit.
            if (uint64_t(v.Offset) + size > uint64_t(segment_size))
                return Fail("variable lies outside its data segment");
        }
        return true;
    }

    bool Check_Variables() {
        // Both sizes are tested before Check_Segment uses either of them.
        for (int32_t size : {f.Data_Size, f.Instance_Data_Size})
            if (size < 0 || uint32_t(size) > MAX_SEGMENT_SIZE)
                return Fail("data segment size is out of range");
        for (auto& i : f.Imports)
            if (!Type_Ok(i.Type)) return Fail("import has an unknown type id");
        return Check_Segment(f.Globals, f.Data_Size) &&
               Check_Segment(f.Instance_Variables, f.Instance_Data_Size);
    }

    // Every operand needs a known type id; what else is tested depends on the segment, because the
    // index means something different in each.
    bool Check_Memory(const Memory_Operand& m) {
        if (m.Descriptor >> 31) return Fail("memory operand has bit 31 set");
        uint32_t size;
        if (!Object_Type_Size(f.Types, m.Type(), size))
            return Fail("memory operand has an unknown type id");
        // The first byte behind the operand, used by the two segments whose size the file
        // declares.
        uint64_t end = uint64_t(m.Index()) + m.Displacement + size;
        switch (m.Segment()) {
        case EXS:
            // The index picks an import record here, not a byte offset. The address behind it is
            // stored only at link time, so there is no extent to compare with yet.
            if (m.Index() >= f.Imports.size()) return Fail("EXS operand names no import");
            return true;
        case LOS:
            if (end > uint64_t(f.Data_Size))
                return Fail("LOS operand lies outside the data segment");
            return true;
        case STS:
            if (end > uint64_t(f.Instance_Data_Size))
                return Fail("STS operand lies outside the per-instance segment");
            return true;
        // The file declares no size for these two, so they pass on their type id alone.
        case ARG:
        case STK: return true;
        case ACC:
            // The index counts registers, not bytes, so end plays no part.
            if (m.Index() >= REGISTER_COUNT) return Fail("ACC operand names no register");
            return true;
        default: return Fail("memory operand has no segment");
        }
    }

    // Checks what one instruction refers to. Branch targets are only collected, because a forward
    // branch leads to code not yet decoded and its start is not marked.
    bool Check_Operands(const Decoded_Instruction& in, std::vector<uint64_t>& targets) {
        for (uint8_t i = 0; i < in.Operand_Count; ++i) {
            const Decoded_Operand& op = in.Operands[i];
            switch (op.Form) {
            case Operand_Form::Memory:
                if (!Check_Memory(op.Memory)) return false;
                break;
            case Operand_Form::Register_Byte:
                // Only the low six bits of a register byte may be set.
                if (op.Register & 0xC0) return Fail("register byte has stray bits set");
                break;
            case Operand_Form::Typed_Constant:
                // The word is a string index only when the constant has the string type; other
                // constants may hold any value.
                if (op.Constant.Type == QMTYPE_STRING && op.Constant.Word() >= f.Strings.size())
                    return Fail("string constant index is out of range");
                break;
            case Operand_Form::Line_Word:
                // The upper 16 bits carry the string index: 0x0002002A names string 2, so the
                // module needs at least three strings.
                if ((uint32_t(op.Word) >> 16) >= f.Strings.size())
                    return Fail("line record names no module string");
                break;
            case Operand_Form::Word: break;
            }
        }
        switch (Opcode(in.Opcode)) {
        case Opcode::GOSUB:
        case Opcode::JZ:
        case Opcode::JNZ:
        case Opcode::JMP:
        case Opcode::CASE:
            // The distance is signed and counts from the following instruction: with the next one
            // at 20, a word of -8 gives 12. A sum below zero becomes a huge unsigned value that
            // Is_Start refuses.
            targets.push_back(uint64_t(int64_t(in.Next()) + in.Operands[0].Word));
            break;
        case Opcode::EGOSUB:
            // The unsigned cast makes a negative index huge, so one comparison rejects both ends
            // of the range.
            if (uint32_t(in.Operands[0].Word) >= f.Functions.size())
                return Fail("EGOSUB names no function record");
            break;
        case Opcode::CGOSUB: return Fail("CGOSUB in an unlinked program");
        default: break;
        }
        return true;
    }

    // Works in two passes: the first decodes from offset 0, each instruction beginning where the
    // last one ended, and marks the starts; the second tests the collected targets against the
    // marks. Empty code passes but leaves no start, so a state or a defined function then fails
    // its own check.
    bool Check_Code() {
        starts.assign(f.Code.size(), 0);
        std::vector<uint64_t> targets;
        Instruction_Decoder decoder(f.Code.data(), f.Code.size());
        Decoded_Instruction in;
        while (!decoder.At_End()) {
            // Marked before decoding, while the position still names the start of this
            // instruction.
            starts[decoder.Position()] = 1;
            if (!decoder.Next(in))
                return Fail("code at offset " + std::to_string(decoder.Position()) + ": " +
                            Decode_Status_Text(decoder.Status()));
            if (!Check_Operands(in, targets)) return false;
        }
        // Has to wait until the whole code is decoded, since only then are the starts behind
        // forward branches marked.
        for (uint64_t t : targets)
            if (!Is_Start(t)) return Fail("branch target is not an instruction");
        return true;
    }

    bool Check_States() {
        bool seen[MAX_DO2_STATES] = {};
        for (auto& s : f.States) {
            // Must come before the number is used as an index into seen, which has exactly
            // MAX_DO2_STATES entries.
            if (s.Number >= MAX_DO2_STATES) return Fail("state number is 64 or more");
            if (seen[s.Number]) return Fail("state number occurs twice");
            seen[s.Number] = true;
            if (!Is_Start(s.Entry)) return Fail("state entry is not an instruction");
        }
        return true;
    }

    bool Check_Functions() {
        // The address counts only for a defined function; for the others it is not examined.
        for (auto& fn : f.Functions)
            if (fn.Defined && !Is_Start(fn.Address))
                return Fail("function address is not an instruction");
        return true;
    }
};

}  // namespace

// The built-in table is indexed only below BASE_USER_TYPE; other ids are searched for in order. On
// false, size is left untouched, so callers must test the result before using it.
bool Object_Type_Size(const std::vector<Type_Record>& types, uint32_t type, uint32_t& size) {
    if (type < BASE_USER_TYPE) {
        size = Type_Size_Table[type];
        return true;
    }
    for (auto& t : types)
        if (t.Type == type) {
            size = t.Size;
            return true;
        }
    return false;
}

// Each offset is the previous section's offset plus its count times its record size, so the
// assignments must stay in file order. Offsets count from the image, behind the header. With 40
// code bytes, two states, one function and the single string "a.c", states start at 40, functions
// at 64, the empty tables and the strings at 80, and the image is 85 bytes. Words not set here
// stay 0.
Object_File_Header Make_Object_File_Header(const Object_File& f) {
    Object_File_Header h;
    int32_t* w = h.Word;
    w[OFW_VERSION] = f.Version;
    w[OFW_CODE_SIZE] = int32_t(f.Code.size());
    w[OFW_CODE_OFFSET] = 0;
    w[OFW_STATE_COUNT] = int32_t(f.States.size());
    w[OFW_STATE_OFFSET] = w[OFW_CODE_SIZE];
    w[OFW_DATA_SIZE] = f.Data_Size;
    w[OFW_SDATA_SIZE] = f.Instance_Data_Size;
    w[OFW_FUNCTION_COUNT] = int32_t(f.Functions.size());
    w[OFW_FUNCTION_OFFSET] = w[OFW_STATE_OFFSET] + int32_t(STATE_RECORD_SIZE) * w[OFW_STATE_COUNT];
    w[OFW_GLOBAL_COUNT] = int32_t(f.Globals.size());
    w[OFW_GLOBAL_OFFSET] =
        w[OFW_FUNCTION_OFFSET] + int32_t(FUNCTION_RECORD_SIZE) * w[OFW_FUNCTION_COUNT];
    w[OFW_INSTANCE_COUNT] = int32_t(f.Instance_Variables.size());
    w[OFW_INSTANCE_OFFSET] =
        w[OFW_GLOBAL_OFFSET] + int32_t(VARIABLE_RECORD_SIZE) * w[OFW_GLOBAL_COUNT];
    w[OFW_IMPORT_COUNT] = int32_t(f.Imports.size());
    w[OFW_IMPORT_OFFSET] =
        w[OFW_INSTANCE_OFFSET] + int32_t(VARIABLE_RECORD_SIZE) * w[OFW_INSTANCE_COUNT];
    w[OFW_TYPE_COUNT] = int32_t(f.Types.size());
    w[OFW_TYPE_OFFSET] = w[OFW_IMPORT_OFFSET] + int32_t(IMPORT_RECORD_SIZE) * w[OFW_IMPORT_COUNT];
    w[OFW_STRING_COUNT] = int32_t(f.Strings.size());
    w[OFW_STRING_OFFSET] = w[OFW_TYPE_OFFSET] + int32_t(TYPE_RECORD_SIZE) * w[OFW_TYPE_COUNT];
    int32_t string_bytes = 0;
    for (auto& s : f.Strings) string_bytes += int32_t(s.size()) + 2;  // length byte, text, NUL
    w[OFW_IMAGE_SIZE] = w[OFW_STRING_OFFSET] + string_bytes;
    return h;
}

// Refuses only what the format cannot hold. Whether names, types and branch targets exist is not
// examined here but when the bytes are read back.
bool Write_Object_File_Bytes(const Object_File& f, std::vector<uint8_t>& bytes,
                             std::string& error) {
    if (f.Strings.size() > MAX_MODULE_STRINGS) {
        error = "more than 65536 strings in one module";
        return false;
    }
    for (auto& s : f.Strings)
        if (s.size() > MAX_STRING_LENGTH || s.find('\0') != std::string::npos) {
            error = "name too long for an object file: " + s.substr(0, 32);
            return false;
        }
    Object_File_Header h = Make_Object_File_Header(f);
    if (h.Word[OFW_IMAGE_SIZE] < 0) {
        error = "module too large for an object file";
        return false;
    }
    const size_t total = OBJECT_FILE_HEADER_SIZE + size_t(h.Word[OFW_IMAGE_SIZE]);
    // Where the tables begin, counted from the start of the file and not of the image.
    const size_t tables_at = OBJECT_FILE_HEADER_SIZE + f.Code.size();
    if (total < tables_at) {
        error = "module too large for an object file";
        return false;
    }
    // The header is written in place and the code appended as one block; only the tables and
    // strings behind them are sized (and zeroed) before their fields are written.
    bytes.assign(OBJECT_FILE_HEADER_SIZE, 0);
    Byte_Writer header(bytes.data(), OBJECT_FILE_HEADER_SIZE);
    // The header has to be complete before the reserve below, which may move the buffer while this
    // writer still holds the old address.
    for (int32_t word : h.Word) header.U32(uint32_t(word));
    bytes.reserve(total);
    bytes.insert(bytes.end(), f.Code.begin(), f.Code.end());
    bytes.resize(total);
    // Takes its address only after the last resize, so the buffer no longer moves while the tables
    // are written.
    Byte_Writer w(bytes.data() + tables_at, total - tables_at);
    // The sections must follow in the order in which Make_Object_File_Header laid out their
    // offsets. The writer itself knows no offsets, so swapped sections of equal total size would
    // not be noticed by Filled.
    for (auto& r : f.States) Write_State(w, r);
    for (auto& r : f.Functions) Write_Function(w, r);
    for (auto& r : f.Globals) Write_Variable(w, r);
    for (auto& r : f.Instance_Variables) Write_Variable(w, r);
    for (auto& r : f.Imports) Write_Import(w, r);
    for (auto& r : f.Types) Write_Type(w, r);
    for (auto& s : f.Strings) {
        w.U8(uint8_t(s.size() + 1));
        w.Bytes(s.data(), s.size());
        w.U8(0);
    }
    // Filled demands an exact fit, so both a record writer that puts out too few bytes and one
    // that puts out too many are caught here.
    if (!header.Filled() || !w.Filled()) {
        error = "object file records disagree with their header";
        return false;
    }
    return true;
}

// All bytes are built in memory first, so content that cannot be stored fails before the target is
// touched.
bool Save_Object_File(const std::filesystem::path& path, const Object_File& file,
                      std::string& error) {
    std::vector<uint8_t> bytes;
    if (!Write_Object_File_Bytes(file, bytes, error)) return false;
    if (Write_File_Safely(path.string(), bytes.data(), bytes.size())) return true;
    error = "cannot write " + path.string();
    return false;
}

bool Read_Object_File_Header(const uint8_t* bytes, size_t size, Object_File_Header& out) {
    if (size < OBJECT_FILE_HEADER_SIZE) return false;
    // The 25 words of four bytes are exactly the 100 bytes tested above. Their values are not
    // judged here.
    for (uint32_t i = 0; i < OBJECT_FILE_HEADER_WORDS; ++i) out.Word[i] = Get_I32(bytes + 4 * i);
    return true;
}

bool Read_Object_File_Bytes(const uint8_t* bytes, size_t size, Object_File& out,
                            std::string& error) {
    Object_File_Header h;
    if (!Read_Object_File_Header(bytes, size, h)) {
        error = "file is shorter than its header";
        return false;
    }
    int32_t image_size = h.Word[OFW_IMAGE_SIZE];
    // The subtraction cannot wrap because the header read has already refused anything shorter
    // than the header. Bytes behind the image are allowed and ignored.
    if (image_size < 0 || uint64_t(image_size) > size - OBJECT_FILE_HEADER_SIZE) {
        error = "file is shorter than its image";
        return false;
    }
    // The window starts behind the header and ends with the image, so header offsets can be used
    // as they stand and no read reaches trailing bytes.
    Byte_Reader image(bytes + OBJECT_FILE_HEADER_SIZE, size_t(image_size));
    int32_t code_size = h.Word[OFW_CODE_SIZE], code_offset = h.Word[OFW_CODE_OFFSET];
    if (code_size < 0 || code_offset < 0 || !image.Seek(uint32_t(code_offset)) ||
        !image.Has(uint32_t(code_size))) {
        error = "code lies outside the image";
        return false;
    }
    out.Version = h.Word[OFW_VERSION];
    // The code must be copied now, while the reader still stands at its offset; the table reads
    // below move it.
    out.Code.assign(image.Here(), image.Here() + code_size);
    out.Data_Size = h.Word[OFW_DATA_SIZE];
    out.Instance_Data_Size = h.Word[OFW_SDATA_SIZE];
    // Each table is found through its own header offset, so reading does not depend on the order
    // of the sections. The first failure skips the rest and keeps its message, leaving out partly
    // filled.
    bool ok = Read_Table(image, h, OFW_STATE_COUNT, OFW_STATE_OFFSET, STATE_RECORD_SIZE, "state",
                         Read_State, out.States, error) &&
              Read_Table(image, h, OFW_FUNCTION_COUNT, OFW_FUNCTION_OFFSET, FUNCTION_RECORD_SIZE,
                         "function", Read_Function, out.Functions, error) &&
              Read_Table(image, h, OFW_GLOBAL_COUNT, OFW_GLOBAL_OFFSET, VARIABLE_RECORD_SIZE,
                         "global variable", Read_Variable, out.Globals, error) &&
              Read_Table(image, h, OFW_INSTANCE_COUNT, OFW_INSTANCE_OFFSET, VARIABLE_RECORD_SIZE,
                         "per-instance variable", Read_Variable, out.Instance_Variables, error) &&
              Read_Table(image, h, OFW_IMPORT_COUNT, OFW_IMPORT_OFFSET, IMPORT_RECORD_SIZE,
                         "import", Read_Import, out.Imports, error) &&
              Read_Table(image, h, OFW_TYPE_COUNT, OFW_TYPE_OFFSET, TYPE_RECORD_SIZE, "type",
                         Read_Type, out.Types, error) &&
              Read_Strings(image, h, out.Strings, error);
    // The cross-checks need every table and the strings in place, so they run only when all the
    // reads succeeded.
    return ok && Content_Checker(out, error).Check();
}
