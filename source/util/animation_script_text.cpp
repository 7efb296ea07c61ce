// The reader of the text form of animation scripts.
#include <algorithm>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

#include "util/animation_script_file.h"
#include "util/keyword_table.h"
#include "util/keyword_tables.h"

namespace {

// A word of the file and its buffer width: words are at most 127 characters.
constexpr size_t WORD_SIZE = 128;
using Word = char[WORD_SIZE];

// A name is a word cut at its first comma, and at the longest name the tables store.
std::string Name_Of(const char* word) {
    size_t length = std::strcspn(word, ",");
    return std::string(word, std::min(length, ANIMATION_SCRIPT_NAME_MAX));
}

// One list of the file (states, animations or controls), numbered in file order and searched
// by name in byte order. Of two equal names the first in the file is found.
struct Name_List {
    struct Entry {
        std::string Name;
        int32_t Index = 0;
        int32_t Kind = 0;
        std::string Tag;
    };
    std::vector<Entry> Entries;  // sorted by name once the list is read
    int32_t Count = 0;           // entries read

    void Add(std::string name, int32_t kind, std::string tag) {
        Entries.push_back({std::move(name), Count++, kind, std::move(tag)});
    }
    void Sort() {
        std::stable_sort(Entries.begin(), Entries.end(),
                         [](const Entry& a, const Entry& b) { return a.Name < b.Name; });
    }
    const Entry* Find(const std::string& name) const {
        auto found = std::lower_bound(
            Entries.begin(), Entries.end(), name,
            [](const Entry& entry, const std::string& wanted) { return entry.Name < wanted; });
        return found != Entries.end() && found->Name == name ? &*found : nullptr;
    }
    int32_t Index_Of(const char* word) const {
        const Entry* entry = Find(Name_Of(word));
        return entry ? entry->Index : -1;
    }
};

class Text_Reader {
public:
    Text_Reader(Text_File& file, Animation_Script_Definition& out) : File(file), Out(out) {}

    void Read() {
        Pass_Keywords(2);
        Read_List(States, ANIMATION_SCRIPT_MAX_STATES, true);
        Pass_Keywords(1);
        Word file_name = "";
        File.Scan("%127s", file_name);
        Out.Animation_File = file_name;
        Pass_Keywords(3);
        Read_List(Animations, ANIMATION_SCRIPT_MAX_ANIMATIONS, false);
        Out.Animation_List_Count = Animations.Count;
        Pass_Keywords(2);
        Read_List(Controls, ANIMATION_SCRIPT_MAX_CONTROLS, false);
        Skip_Blanks_And_Comments();
        Out.Initial_Keyword = Pass_Keywords(2);
        Read_Initial_Line();
        Pass_Keywords(1);
        Read_Transitions();
    }

private:
    // Discards words up to and including the count-th keyword; answers the first one's token
    // (0 when the file ended).
    Keyword_Token Pass_Keywords(int count) {
        Keyword_Token first = 0;
        for (int i = 0; i < count; ++i) {
            Keyword_Token token = Keywords.Next_Token(File);
            if (i == 0) first = token;
        }
        return first;
    }

    bool Read_Word(Word& word) { return File.Scan("%127s", word) == 1; }

    void Skip_Rest_Of_Line() {
        int c;
        do {
            c = File.Get();
        } while (c >= 0 && c != '\n');
    }

    // White space, and "/" comments to the end of their line; the next other character stays.
    void Skip_Blanks_And_Comments() {
        for (;;) {
            int c = File.Peek();
            if (c >= 0 && Is_Text_Space(c)) {
                File.Get();
            } else if (c == '/') {
                Skip_Rest_Of_Line();
            } else {
                return;
            }
        }
    }

    // The next character that is not white space (left unread), or -1 at the end.
    int Peek_Non_Blank() {
        while (File.Peek() >= 0 && Is_Text_Space(File.Peek())) File.Get();
        return File.Peek();
    }

    // Lines "NAME, ..." up to a word that begins with "}". State lines carry "KIND, TAG".
    void Read_List(Name_List& list, int32_t capacity, bool states) {
        Word word;
        if (File.Scan("%127s,", word) != 1) return;
        while (word[0] != '}') {
            int kind = 0;
            Word tag = "";
            if (states) File.Scan("%d, %127s", &kind, tag);
            Skip_Rest_Of_Line();
            if (list.Count < capacity) list.Add(Name_Of(word), kind & 3, State_Tag(tag));
            if (File.Scan("%127s,", word) != 1) break;
        }
        list.Sort();
    }

    static std::string State_Tag(const char* tag) {
        if (strcasecmp(tag, "NULL") == 0) return {};
        return std::string(tag, std::min(std::strlen(tag), ANIMATION_SCRIPT_TAG_MAX));
    }

    // "STATE ANIMATION %d, %d, %f": the two numbers and the value are not used.
    void Read_Initial_Line() {
        Word state = "", animation = "";
        int unused_a = 0, unused_b = 0;
        float unused_value = 0;
        File.Scan("%127s %127s %d, %d, %f", state, animation, &unused_a, &unused_b, &unused_value);
        Out.Initial_State = std::max(States.Index_Of(state), 0);
        Out.Initial_Animation = std::max(Animations.Index_Of(animation), 0);
    }

    void Read_Transitions() {
        Skip_Blanks_And_Comments();
        Word word = "";
        Read_Word(word);
        const Name_List::Entry* source = States.Find(Name_Of(word));
        Pass_Keywords(1);
        int transitions = 0;
        while (source) {
            Animation_Script_Source_Block block;
            block.Source = source->Index;
            block.Source_Kind = source->Kind;
            Skip_Blanks_And_Comments();
            bool have_word = Read_Word(word);
            while (have_word && word[0] != '}') {
                if (transitions == ANIMATION_SCRIPT_MAX_TRANSITIONS) {
                    Out.Blocks.push_back(std::move(block));
                    return;
                }
                block.Transitions.push_back(Read_Transition(word));
                ++transitions;
                Skip_Blanks_And_Comments();
                have_word = Read_Word(word);
            }
            Out.Blocks.push_back(std::move(block));
            Skip_Blanks_And_Comments();
            if (!Read_Word(word)) return;
            source = States.Find(Name_Of(word));
            Keywords.Next_Token(File);
        }
    }

    // "TARGET EVENT N, Q, VALUE" and its block of key lines "ANIMATION TRIGGER, START".
    Animation_Script_Transition Read_Transition(const char* target_word) {
        Animation_Script_Transition transition;
        if (const Name_List::Entry* target = States.Find(Name_Of(target_word))) {
            transition.Target = target->Index;
            transition.Target_Kind = target->Kind;
            transition.Target_Tag = target->Tag;
        }
        Word event = "";
        File.Scan("%127s %d, %d, %f", event, &transition.N, &transition.Q, &transition.Value);
        transition.Event = Controls.Index_Of(event);
        Pass_Keywords(1);
        do {
            Word animation = "";
            Animation_Script_Key key;
            if (File.Scan("%127s %f, %f", animation, &key.Trigger, &key.Start) < 1) break;
            key.Animation = Animations.Index_Of(animation);
            transition.Keys.push_back(key);
        } while (Peek_Non_Blank() != '}' && Peek_Non_Blank() >= 0);
        Keywords.Next_Token(File);
        return transition;
    }

    Text_File& File;
    Animation_Script_Definition& Out;
    Keyword_Table Keywords{Animation_Script_Keywords};
    Name_List States, Animations, Controls;
};

}  // namespace

void Read_Animation_Script_Text(Text_File& file, Animation_Script_Definition& out) {
    out = Animation_Script_Definition{};
    Text_Reader(file, out).Read();
}
