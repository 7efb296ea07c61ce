/*
 * Reads animation tracks from X files, in a binary or a text form picked by the file name, and
 * writes a track back as X text. Both readers gather an animation's keys in Animation_Keys, turn
 * them into one track and chain the tracks of a set through List_Builder, so one set becomes one
 * list. The lists are appended to the caller's vector, and Release_List frees them. The binary
 * form is all or nothing, while the text form keeps what it parsed before it met trouble.
 */
#include "render/animation_file.h"

#include <cstring>
#include <string>

#include "platform/format.h"
#include "platform/number_parse.h"
#include "render/x_reader.h"
#include "util/stream_cursor.h"
#include "util/text_file.h"
#include "util/token_stream.h"

namespace {

// The keys of one animation while it is read.
struct Animation_Keys {
    std::string Name;
    std::vector<Animation_Rotation_Key> Rotations;
    std::vector<Animation_Position_Key> Positions;
    bool Has_Scale = false;
    float Scale[3] = {0, 0, 0};

    // The new track comes with a reference that passes to the list it is appended to. An animation
    // without keys still gives a track, with both counts 0.
    Animation_Track* Make_Track() const {
        return new Animation_Track(Name.c_str(), static_cast<int32_t>(Rotations.size()),
                                   Rotations.data(), static_cast<int32_t>(Positions.size()),
                                   Positions.data(), Has_Scale, Scale[0], Scale[1], Scale[2]);
    }
};

// Builds a list in file order.
class List_Builder {
public:
    ~List_Builder() { Release_List(First); }
    void Append(Animation_Track* track) {
        // Tail points at the link to fill next: First while the list is empty, then the last
        // node's Next. Appending therefore needs no walk and no special case for the first node.
        Track_Node* node = new Track_Node{track, nullptr};
        *Tail = node;
        Tail = &node->Next;
    }
    // First and Tail are reset so that the destructor finds nothing to free and the builder can
    // start another list.
    Track_Node* Take() {
        Track_Node* first = First;
        First = nullptr;
        Tail = &First;
        return first;
    }

private:
    Track_Node* First = nullptr;
    Track_Node** Tail = &First;
};

void Release_Lists(std::vector<Track_Node*>& lists) {
    for (Track_Node* list : lists) Release_List(list);
    lists.clear();
}

// Only the last two letters count, in either case; the dot before them is not checked.
bool Ends_In_Xb(const char* name) {
    size_t length = std::strlen(name);
    if (length < 2) return false;
    char a = name[length - 2], b = name[length - 1];
    return (a == 'x' || a == 'X') && (b == 'b' || b == 'B');
}

// ---- Binary form

// Reads the key blocks of one animation after its name and ignored word; false when the bytes
// end or lie.
bool Read_Binary_Keys(Stream_Cursor& cursor, Animation_Keys& keys) {
    for (;;) {
        int32_t type = Read_Int(cursor);
        int32_t count = Read_Int(cursor);
        int values = X_Key_Value_Count(type);
        // A key is a 4-byte frame and its 4-byte values, so a rotation key with four values takes
        // 20 bytes. With 100 bytes remaining, a count of 5 passes and 6 is refused. Dividing the
        // remaining bytes, rather than multiplying the count, keeps the test free of overflow, and
        // it runs before any key is stored.
        size_t key_bytes = 4 + 4 * static_cast<size_t>(values);
        if (!cursor.Ok() || values == 0 || count < 0 ||
            static_cast<size_t>(count) > cursor.Remaining() / key_bytes)
            return false;
        // Matrix keys are stepped over whole, yet the mark behind them must still be read to learn
        // whether another block follows.
        if (type == ANIMATION_KEY_MATRIX) {
            cursor.Skip(static_cast<size_t>(count) * key_bytes);
            if (Read_Int(cursor) != ANIMATION_MARK_KEY_BLOCK) break;
            continue;
        }
        for (int32_t i = 0; i < count; ++i) {
            int32_t frame = Read_Int(cursor);
            float a = Read_Float(cursor), b = Read_Float(cursor), c = Read_Float(cursor);
            if (type == ANIMATION_KEY_ROTATION) {
                float d = Read_Float(cursor);
                keys.Rotations.push_back({frame, a, b, c, d});
            } else if (type == ANIMATION_KEY_POSITION) {
                keys.Positions.push_back({frame, a, b, c});
            } else if (i == 0) {  // only the first scale key counts
                keys.Has_Scale = true;
                keys.Scale[0] = a, keys.Scale[1] = b, keys.Scale[2] = c;
            }
        }
        // Any mark other than the key-block one ends the animation and is consumed here. The
        // caller then reads a further mark to see whether another animation follows.
        if (Read_Int(cursor) != ANIMATION_MARK_KEY_BLOCK) break;
    }
    return cursor.Ok();
}

// On failure the sets already completed stay in lists for the caller to release, while the
// unfinished one goes with its builder. Each set is read as holding at least one animation,
// because the loop tests the mark only after the first.
bool Read_Binary_Sets(Stream_Cursor& cursor, std::vector<Track_Node*>& lists) {
    int32_t set_count = Read_Int(cursor);
    if (!cursor.Ok() || set_count < 0) return false;
    for (int32_t set = 0; set < set_count; ++set) {
        List_Builder list;
        Read_Int(cursor);  // the first animation's mark
        do {
            Animation_Keys keys;
            keys.Name = Read_String(cursor);
            Read_Int(cursor);  // not used
            if (!cursor.Ok() || !Read_Binary_Keys(cursor, keys)) return false;
            list.Append(keys.Make_Track());
        } while (Read_Int(cursor) == ANIMATION_MARK_ANIMATION);
        if (!cursor.Ok()) return false;
        lists.push_back(list.Take());
    }
    return true;
}

// ---- Text form

class X_Animation_Reader {
public:
    explicit X_Animation_Reader(Text_File& file) : File(file) {}
    // Every animation set of the file, appended to lists; the number read.
    int Read(std::vector<Track_Node*>& lists);

private:
    Keyword_Token Next() { return Next_X_Token(File); }
    // After a "{": on to its matching "}" (or the end).
    void Skip_Block();
    // On to the next "{"; false at a "}" or the end.
    bool Skip_To_Open();
    Track_Node* Read_Set();
    Animation_Track* Read_Animation();
    void Read_Key_Block(Animation_Keys& keys);

    Text_File& File;
};

// The opening brace must already be consumed, which is why depth starts at 1. For "a { b } c }" it
// goes 1, 2, 1, 0 and stops behind the last brace.
void X_Animation_Reader::Skip_Block() {
    for (int depth = 1; depth > 0;) {
        Keyword_Token token = Next();
        if (token == X_TOKEN_END) return;
        if (token == X_TOKEN_OPEN) ++depth;
        if (token == X_TOKEN_CLOSE) --depth;
    }
}

// A closing brace that stops the search is consumed, so the caller cannot read it again.
bool X_Animation_Reader::Skip_To_Open() {
    for (;;) {
        Keyword_Token token = Next();
        if (token == X_TOKEN_OPEN) return true;
        if (token == X_TOKEN_END || token == X_TOKEN_CLOSE) return false;
    }
}

// Tokens that are neither a template nor an animation set are passed over one by one, without
// tracking braces. A set that turns out empty is still counted and adds a null list, which
// Release_List accepts.
int X_Animation_Reader::Read(std::vector<Track_Node*>& lists) {
    int sets = 0;
    for (;;) {
        Keyword_Token token = Next();
        if (token == X_TOKEN_END) break;
        if (token == X_TOKEN_TEMPLATE) {
            // A template declares a name, not data: on to its first "}".
            while (token != X_TOKEN_CLOSE && token != X_TOKEN_END) token = Next();
        } else if (token == X_TOKEN_ANIMATION_SET) {
            lists.push_back(Read_Set());
            ++sets;
        }
    }
    return sets;
}

Track_Node* X_Animation_Reader::Read_Set() {
    List_Builder list;
    if (!Skip_To_Open()) return nullptr;
    for (;;) {
        Keyword_Token token = Next();
        if (token == X_TOKEN_END || token == X_TOKEN_CLOSE) break;
        if (token == X_TOKEN_ANIMATION) {
            if (Animation_Track* track = Read_Animation()) list.Append(track);
        } else if (token == X_TOKEN_OPEN) {
            Skip_Block();  // data the set does not use
        }
    }
    return list.Take();
}

Animation_Track* X_Animation_Reader::Read_Animation() {
    if (!Skip_To_Open()) return nullptr;  // the animation's own name is passed over
    Animation_Keys keys;
    bool named = false;
    for (;;) {
        Keyword_Token token = Next();
        if (token == X_TOKEN_END || token == X_TOKEN_CLOSE) break;
        if (token == X_TOKEN_ANIMATION_KEY) {
            Read_Key_Block(keys);
        } else if (token == X_TOKEN_OPEN) {
            // The frame reference names the track; other data objects (options) are skipped.
            if (!named) {
                keys.Name = Keyword_Table::Read_Value(File);
                named = true;
            }
            Skip_Block();
        }
    }
    return keys.Make_Track();
}

// Types outside the rotation to position range fall straight through to Skip_Block, as does a
// block whose type or count cannot be scanned. If a block announces 10 keys and the fourth does
// not parse, the first 3 are kept.
void X_Animation_Reader::Read_Key_Block(Animation_Keys& keys) {
    if (!Skip_To_Open()) return;
    int type = -1, count = 0;
    if (File.Scan("%d;", &type) == 1 && File.Scan("%d;", &count) == 1 &&
        type >= ANIMATION_KEY_ROTATION && type <= ANIMATION_KEY_POSITION) {
        // Keys are read while they parse; the count only bounds them.
        for (int i = 0; i < count; ++i) {
            int frame = 0, values = 0;
            float v[4] = {0, 0, 0, 0};
            // The character after ";;" is a comma between keys and a semicolon after the last one.
            // Scanning it as %c accepts both and also proves that the key was complete: 7
            // conversions for a rotation, 6 for the others.
            char separator = 0;
            if (type == ANIMATION_KEY_ROTATION) {
                if (File.Scan("%d;%d;%f,%f,%f,%f;;%c", &frame, &values, &v[0], &v[1], &v[2], &v[3],
                              &separator) != 7)
                    break;
                keys.Rotations.push_back({frame, v[0], v[1], v[2], v[3]});
                continue;
            }
            if (File.Scan("%d;%d;%f,%f,%f;;%c", &frame, &values, &v[0], &v[1], &v[2], &separator) !=
                6)
                break;
            if (type == ANIMATION_KEY_POSITION) {
                keys.Positions.push_back({frame, v[0], v[1], v[2]});
            } else if (!keys.Has_Scale) {
                keys.Has_Scale = true;
                keys.Scale[0] = v[0], keys.Scale[1] = v[1], keys.Scale[2] = v[2];
            }
        }
    }
    Skip_Block();  // the rest up to the block's "}", and blocks of key types not used
}

}  // namespace

// Sets are collected in a local vector first, so a failure leaves the caller's lists untouched.
int Read_Animation_Binary(const uint8_t* data, size_t size, std::vector<Track_Node*>& lists) {
    Stream_Cursor file(data, size), content;
    if (!Read_Checked_Block(file, content)) return 0;
    std::vector<Track_Node*> read;
    if (!Read_Binary_Sets(content, read)) {
        Release_Lists(read);
        return 0;
    }
    lists.insert(lists.end(), read.begin(), read.end());
    return static_cast<int>(read.size());
}

int Read_Animation_Text(const char* text, size_t size, std::vector<Track_Node*>& lists) {
    if (!Is_X_Text_Header(text, size)) return 0;
    Text_File file(text, size);
    // A header cut short holds nothing more.
    file.Set_Read_Position(text + (size < X_HEADER_SIZE ? size : X_HEADER_SIZE));
    return X_Animation_Reader(file).Read(lists);
}

int Read_Animations(const char* file_name, std::vector<Track_Node*>& lists) {
    if (!file_name) return 0;
    Text_File file;
    if (!file.Open(file_name)) return 0;
    const char* bytes = file.Read_Position();
    if (Ends_In_Xb(file_name))
        return Read_Animation_Binary(reinterpret_cast<const uint8_t*>(bytes), file.Size(), lists);
    return Read_Animation_Text(bytes, file.Size(), lists);
}

// Next is saved before the node is deleted. The track itself is only released, so it lives on if
// something else holds a reference.
void Release_List(Track_Node* first) {
    while (first) {
        Track_Node* next = first->Next;
        if (first->Track) first->Track->Release();
        delete first;
        first = next;
    }
}

// ---- Writing

namespace {

// "anim-" and the second piece of the name split at "-", "_" and "." (runs of them count as
// one, leading ones are dropped), or "anim-" and the whole name when it has no second piece.
std::string Animation_Name(const char* name) {
    std::string text = name ? name : "";
    const char* separators = "-_.";
    size_t first = text.find_first_not_of(separators);
    size_t first_end =
        first == std::string::npos ? std::string::npos : text.find_first_of(separators, first);
    size_t second = first_end == std::string::npos ? std::string::npos
                                                   : text.find_first_not_of(separators, first_end);
    if (second == std::string::npos) return "anim-" + text;
    size_t second_end = text.find_first_of(separators, second);
    return "anim-" + text.substr(second, second_end == std::string::npos ? std::string::npos
                                                                         : second_end - second);
}

// The sum is made in 64 bits because adding 10 to a frame near the top of int32_t would overflow;
// 2147483640 gives 2147483647.
int32_t Held_Frame(int32_t last_frame) { return Clamp_To_Int32(int64_t{last_frame} + 10); }

}  // namespace

// Writes only the animation set, without the X header that Read_Animation_Text insists on. A null
// name is written as an empty one.
bool Animation_Track::Write_X(FILE* file) const {
    const char* name = Name ? Name : "";
    Format_File(file, "AnimationSet {\n");
    Format_File(file, " Animation %s {\n", Animation_Name(name).c_str());
    Format_File(file, "  {%s}\n", name);
    // Each block repeats its last key ten frames later (at most at the last frame an int holds),
    // so the last pose holds to the end.
    if (Rotation_Count > 0) {
        // The count includes the repeated key. Three keys at frames 0, 5 and 10 are announced as
        // 4, and the loop's extra turn writes the third again at frame 20. Only that last line
        // ends in ";;;", the others in ";;,".
        Format_File(file, "  AnimationKey {\n  0;\n  %d;\n", Rotation_Count + 1);
        for (int32_t i = 0; i <= Rotation_Count; ++i) {
            const Track_Rotation_Key& key =
                Rotation_Keys[static_cast<size_t>(i < Rotation_Count ? i : i - 1)];
            const Quaternion& q = key.Rotation;
            if (i < Rotation_Count)
                Format_File(file, "  %d; 4; %lf, %lf, %lf, %lf;;,\n", key.Frame, q.w, q.x, q.y,
                            q.z);
            else
                Format_File(file, "  %d; 4; %lf, %lf, %lf, %lf;;;\n", Held_Frame(key.Frame), q.w,
                            q.x, q.y, q.z);
        }
        Format_File(file, "  }\n");
    }
    // Same scheme as the rotations, with key type 2 and three values. A track without positions
    // writes no block at all, so the repeat never indexes an empty array.
    if (Position_Count > 0) {
        Format_File(file, "  AnimationKey {\n  2;\n  %d;\n", Position_Count + 1);
        for (int32_t i = 0; i <= Position_Count; ++i) {
            const Track_Position_Key& key =
                Position_Keys[static_cast<size_t>(i < Position_Count ? i : i - 1)];
            const Vector_3D& p = key.Position;
            if (i < Position_Count)
                Format_File(file, "  %d; 3; %lf, %lf, %lf;;,\n", key.Frame, p.x, p.y, p.z);
            else
                Format_File(file, "  %d; 3; %lf, %lf, %lf;;;\n", Held_Frame(key.Frame), p.x, p.y,
                            p.z);
        }
        Format_File(file, "  }\n");
    }
    Format_File(file, " }\n}\n");
    return true;
}
