#include "Landshaper/export/x_animation_compiler.h"

#include <cstdint>

#include "Landshaper/export/blobs.h"
#include "Landshaper/export/export_directories.h"
#include "util/keyword_table.h"
#include "util/text_file.h"
#include "util/token_stream.h"
#include "util/x_keywords.h"

namespace {

struct X_Compile {
    Text_File& File;
    Token_Stream& Out;
    bool Ended = false;  // the end of the file was met

    Keyword_Token Next() {
        Keyword_Token token = Next_X_Token(File);
        if (token == X_TOKEN_END) Ended = true;
        return token;
    }

    // After a "{": on to its matching "}" (or the end).
    void Skip_Block() {
        for (int depth = 1; depth > 0 && !Ended;) {
            Keyword_Token token = Next();
            if (token == X_TOKEN_OPEN) ++depth;
            if (token == X_TOKEN_CLOSE) --depth;
        }
    }

    // The next keyword of an Animation block. Data objects the binary form does not carry
    // ("AnimationOptions { 1; 0; }") are passed over: written as they come, their braces would
    // leave a stream no reader can follow.
    Keyword_Token Next_In_Animation() {
        Keyword_Token token = Next();
        while (token == X_TOKEN_OPEN) {
            Skip_Block();
            token = Next();
        }
        return token;
    }

    // The keys of one group: "TIME; COUNT; V,V,...;;" and a separator. A key that does not
    // parse ends the group; the count word then says how many were written.
    void Keys(int32_t type) {
        int values = X_Key_Value_Count(type);
        int count = 0;
        File.Scan("%d;", &count);
        size_t count_at = Out.Reserve_Word();
        int32_t written = 0;
        for (; written < count; ++written) {
            int time = 0, value_count = 0;
            if (File.Scan("%d;%d;", &time, &value_count) != 2) break;
            float key[16] = {};
            bool whole = true;
            for (int v = 0; v < values && whole; ++v)
                whole = File.Scan(v + 1 < values ? "%f," : "%f;;", &key[v]) == 1;
            char separator = 0;
            if (!whole || File.Scan("%c", &separator) != 1) break;
            Out.Write_Int(time);
            for (int v = 0; v < values; ++v) Out.Write_Float(key[v]);
        }
        Out.Fill_Word(count_at, written);
    }

    // One "AnimationKey" block after its keyword.
    void Key_Group() {
        Out.Write_Int(X_TOKEN_ANIMATION_KEY);
        Next();  // "{"
        int type = -1;
        File.Scan("%d;", &type);
        Out.Write_Int(type);
        if (X_Key_Value_Count(type) > 0) Keys(type);
        Next();  // "}"
    }

    // One Animation block after its keyword: the frame it animates and its key groups, then
    // the token that closes it and the one after (13 for another Animation, normally 1 at the
    // end of the set), which is answered.
    Keyword_Token Animation() {
        Next();  // the block's "{"
        Next();  // the frame reference's "{"
        Out.Write_String(Keyword_Table::Read_Value(File).c_str());
        Next();  // its "}"
        Keyword_Token token = Next_In_Animation();
        while (token == X_TOKEN_ANIMATION_KEY) {
            Key_Group();
            token = Next_In_Animation();
        }
        Out.Write_Int(Ended ? X_TOKEN_CLOSE : token);
        Keyword_Token after = Next();
        if (Ended) after = X_TOKEN_CLOSE;
        Out.Write_Int(after);
        return after;
    }

    // One AnimationSet after its "{".
    void Set() {
        Keyword_Token token = Next();
        if (Ended) {
            Out.Write_Int(X_TOKEN_CLOSE);
            Out.Write_Int(X_TOKEN_CLOSE);
            return;
        }
        Out.Write_Int(token);
        while (token == X_TOKEN_ANIMATION && !Ended) token = Animation();
    }

    int32_t Sets() {
        Keyword_Token token = Next();
        while (token == X_TOKEN_TEMPLATE) {
            while (token != X_TOKEN_CLOSE && token != X_TOKEN_END) token = Next();
            token = Next();
        }
        // The header's three numbers are not used. A file without a header starts its search
        // for animation sets at the keyword that stands in its place.
        if (token == X_TOKEN_HEADER) {
            Next();  // "{"
            int unused[3];
            File.Scan("%d; %d; %d;", &unused[0], &unused[1], &unused[2]);
            Next();  // "}"
            token = Next();
        }
        // What stands between sets ("AnimTicksPerSecond { 4800; }") is passed over as what
        // stands before the first, so that no set after it is lost.
        int32_t sets = 0;
        for (;;) {
            while (token != X_TOKEN_ANIMATION_SET && token != X_TOKEN_END) token = Next();
            if (token != X_TOKEN_ANIMATION_SET) return sets;
            Next();  // the set's name is passed over up to its "{"
            Set();
            ++sets;
            if (Ended) return sets;
            token = Next();
        }
    }
};

}  // namespace

size_t Compile_X_Animation(Text_File& file, Token_Stream& out) {
    const char* text = file.Read_Position();
    size_t size = static_cast<size_t>(file.End_Position() - text);
    if (!Is_X_Text_Format(text, size)) return 0;
    file.Set_Read_Position(text + (size < X_HEADER_SIZE ? size : X_HEADER_SIZE));
    size_t start = out.Size();
    size_t block = out.Begin_Checked_Block();
    size_t count_at = out.Reserve_Word();
    X_Compile compile{file, out};
    out.Fill_Word(count_at, compile.Sets());
    out.End_Checked_Block(block);
    return out.Size() - start;
}

size_t X_Animation_Blob::Compile(Export_Run&, const char* name, Token_Stream& out) {
    Text_File file;
    if (!file.Open_In(Export_Objects_Dir.c_str(), name)) return 0;
    return Compile_X_Animation(file, out);
}
