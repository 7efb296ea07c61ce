#include "Codewright/compiler/IDENTIFIER.h"

#include "Codewright/compiler/EVAL.h"
#include "Codewright/compiler/METACODE.h"
#include "Codewright/compiler/TYPEDEFS.h"
#include "Codewright/compiler/compiler_heap.h"
#include "Codewright/compiler/compiler_position.h"
#include "Codewright/compiler/front_end.h"
#include "aisystem/instruction.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Identifier_State {
    Identifier_List locals{};
    int32_t local_bytes = 0;
    Identifier_Record* parameter_scope = nullptr;
    Identifier_List declarators{};
    Identifier_List pending{};
    int32_t parameter_bytes = 0;
    Param_List_Entry* registry = nullptr;  // newest first
    int32_t next_param_list_id = 1;
    std::vector<Param_List_Entry*> registry_by_id;
};

Identifier_State state;

// A name with its length, hash and first eight characters, computed once per look-up.
struct Name_Key {
    const char* text;
    uint32_t length;
    uint32_t hash;    // never 0, which marks a free slot
    uint64_t prefix;  // the first eight characters, zero after the end
};

constexpr uint32_t NAME_PREFIX_LENGTH = 8;

// The key of a name ended by a zero or by `limit` characters, whichever comes first. FNV-1a:
// names are short, and the few instructions per character beat a general hash.
Name_Key name_key(const char* text, std::size_t limit = SIZE_MAX) {
    uint32_t hash = 2166136261u;
    uint64_t prefix = 0;
    std::size_t n = 0;
    for (; n < limit && text[n]; ++n) {
        hash = (hash ^ uint8_t(text[n])) * 16777619u;
        if (n < NAME_PREFIX_LENGTH) prefix |= uint64_t(uint8_t(text[n])) << (8 * n);
    }
    return {text, uint32_t(n), hash ? hash : 1, prefix};
}

// Open-addressing table from names to values. The hashes are probed in an array of their own,
// small enough to stay in the cache, and a name is compared by its length and first eight
// characters before its text is read (most names are no longer). Both arrays double when they
// are half full. The names are not copied: they point into the compiler heap, like the lists
// the table indexes.
template <class Value>
struct Name_Table {
    struct Entry {
        uint64_t prefix = 0;
        const char* text = nullptr;
        uint32_t length = 0;
        Value value{};
    };
    std::vector<uint32_t> hashes;  // 0: free
    std::vector<Entry> entries;
    std::size_t used = 0;

    // The slot of the name, or the free slot where it would go.
    std::size_t slot_of(const Name_Key& key) const {
        const std::size_t mask = hashes.size() - 1;
        for (std::size_t n = key.hash & mask;; n = (n + 1) & mask) {
            if (!hashes[n]) return n;
            if (hashes[n] != key.hash) continue;
            const Entry& entry = entries[n];
            if (entry.length == key.length && entry.prefix == key.prefix &&
                (key.length <= NAME_PREFIX_LENGTH ||
                 std::memcmp(entry.text + NAME_PREFIX_LENGTH, key.text + NAME_PREFIX_LENGTH,
                             key.length - NAME_PREFIX_LENGTH) == 0))
                return n;
        }
    }
    Value* find(const Name_Key& key) {
        if (hashes.empty()) return nullptr;
        const std::size_t n = slot_of(key);
        return hashes[n] ? &entries[n].value : nullptr;
    }
    // The value of the name, added (value-initialised) when absent; `added` tells which.
    Value& find_or_add(const Name_Key& key, bool* added = nullptr) {
        if (2 * (used + 1) > hashes.size()) grow();
        const std::size_t n = slot_of(key);
        if (added) *added = !hashes[n];
        if (!hashes[n]) {
            hashes[n] = key.hash;
            entries[n].prefix = key.prefix;
            entries[n].text = key.text;
            entries[n].length = key.length;
            entries[n].value = Value{};  // the slot may hold an entry of a cleared table
            ++used;
        }
        return entries[n].value;
    }
    // Empty again; the arrays keep their size, so that the next module does not grow them anew.
    void clear() {
        std::fill(hashes.begin(), hashes.end(), 0u);
        used = 0;
    }
    void grow() {
        const std::size_t size = hashes.empty() ? 64 : 2 * hashes.size();
        std::vector<uint32_t> old_hashes(size, 0);
        std::vector<Entry> old_entries(size);
        old_hashes.swap(hashes);
        old_entries.swap(entries);
        for (std::size_t n = 0; n < old_hashes.size(); ++n)
            if (old_hashes[n]) {
                const Entry& entry = old_entries[n];
                const std::size_t to =
                    slot_of({entry.text, entry.length, old_hashes[n], entry.prefix});
                hashes[to] = old_hashes[n];
                entries[to] = entry;
            }
    }
};

// The functions of one name: the newest, and how many there are. Older ones are reached
// through Module_Index::older_overload.
struct Overloads {
    int32_t newest = -1;  // position in Module_Index::functions_in_order
    uint32_t count = 0;
};

// Hash indexes over one module's string table, file-scope variables and functions, kept
// beside their lists so that look-ups do not walk every name. The names point into the
// compiler heap; the index is dropped with every reset and rebuilt from the lists when
// another module (or a module of another heap) is asked about.
struct Module_Index {
    const Module_Context* module = nullptr;
    unsigned heap_generation = 0;
    Name_Table<int32_t> string_by_text;
    std::vector<const char*> string_by_index;
    Name_Table<Identifier_Record*> variables;
    Name_Table<Overloads> functions;
    std::vector<Function_Entry*> functions_in_order;  // oldest first
    std::vector<int32_t> older_overload;              // per position: the previous one, or -1

    // Forgets every entry but keeps the memory of the tables for the next module.
    void clear() {
        module = nullptr;
        heap_generation = 0;
        string_by_text.clear();
        string_by_index.clear();
        variables.clear();
        functions.clear();
        functions_in_order.clear();
        older_overload.clear();
    }
};

Module_Index module_index;

// Enters a function as the newest of its name; answers how many of that name came before.
uint32_t index_function(Module_Index& index, Function_Entry* entry) {
    Overloads& same_name = index.functions.find_or_add(name_key(entry->name));
    const uint32_t before = same_name.count++;
    index.older_overload.push_back(same_name.newest);
    same_name.newest = int32_t(index.functions_in_order.size());
    index.functions_in_order.push_back(entry);
    return before;
}

Module_Index& rebuild_index(const Module_Context* module) {
    Module_Index& index = module_index;
    index.clear();
    index.module = module;
    index.heap_generation = compiler_heap_generation();
    index.string_by_index.assign(std::size_t(module->string_count), nullptr);
    for (const Module_String* entry = module->strings; entry; entry = entry->next) {
        index.string_by_text.find_or_add(name_key(entry->text)) = entry->index;  // the oldest wins
        if (entry->index >= 0 && entry->index < module->string_count)
            index.string_by_index[std::size_t(entry->index)] = entry->text;
    }
    for (Identifier_Record* variable = module->variables.first; variable;
         variable = variable->next) {
        bool added = false;
        Identifier_Record*& slot = index.variables.find_or_add(name_key(variable->name), &added);
        if (added) slot = variable;
    }
    std::vector<Function_Entry*> newest_first;
    for (Function_Entry* entry = module->functions; entry; entry = entry->next)
        newest_first.push_back(entry);
    for (auto entry = newest_first.rbegin(); entry != newest_first.rend(); ++entry)
        index_function(index, *entry);
    return index;
}

Module_Index& index_of(const Module_Context* module) {
    Module_Index& index = module_index;
    if (index.module == module && index.heap_generation == compiler_heap_generation() &&
        int32_t(index.string_by_index.size()) == module->string_count)
        return index;
    return rebuild_index(module);
}

// Calls `visit` on the functions of a name, newest first, until it answers true; answers the
// function it stopped at, or null.
template <class Visit>
Function_Entry* find_overload(const char* name, Visit visit) {
    Module_Index& index = index_of(new_module());
    const Overloads* same_name = index.functions.find(name_key(name));
    for (int32_t n = same_name ? same_name->newest : -1; n >= 0;
         n = index.older_overload[std::size_t(n)])
        if (visit(index.functions_in_order[std::size_t(n)]))
            return index.functions_in_order[std::size_t(n)];
    return nullptr;
}

Identifier_Record* new_record(const char* name, int32_t type, Storage_Class storage_class) {
    auto* record = compiler_new<Identifier_Record>();
    record->name = compiler_strdup(name);
    record->type = type;
    record->storage_class = storage_class;
    return record;
}

Identifier_Record* find_in(Identifier_Record* first, const char* name) {
    for (Identifier_Record* record = first; record; record = record->next)
        if (same_name(record->name, name)) return record;
    return nullptr;
}

void free_records(Identifier_Record* first) {
    while (first) {
        Identifier_Record* next = first->next;
        compiler_free(first->name);
        compiler_free(first);
        first = next;
    }
}

// A called script function runs on the caller's accumulators, so pending results of the
// expression are kept on the stack below the arguments during the call. They are pushed, not
// staged: a call lays out only its own staged arguments for the callee.
Expr_Operand saved_slot(int32_t depth, int32_t type) {
    Expr_Operand saved{};
    saved.kind = OPERAND_VARIABLE;
    saved.segment = STK;
    saved.offset = depth;
    saved.type = type;
    return saved;
}

void move_accumulator(Code_Block* block, const Expr_Operand& to, const Expr_Operand& from) {
    int32_t pair = type_pair(from.type, from.type);
    if (pair == TYPE_PAIR_OTHER) pair = TYPE_PAIR_SAME_TYPE;
    emit_move(block, make_instruction(int32_t(Opcode::MOV), pair, int32_t(VARIANT_VV)), to, from);
}

int32_t save_accumulators(Code_Block* block, const Expr_Operand* live, int32_t count) {
    int32_t bytes = 0;
    for (int32_t n = 0; n < count; ++n) bytes += type_sizeof(live[n].type);
    if (!bytes) return 0;
    emit_stack(block, bytes);
    int32_t depth = bytes;  // the first saved value lies deepest below the stack top
    for (int32_t n = 0; n < count; ++n) {
        move_accumulator(block, saved_slot(depth, live[n].type), live[n]);
        depth -= type_sizeof(live[n].type);
    }
    return bytes;
}

void restore_accumulators(Code_Block* block, const Expr_Operand* live, int32_t count,
                          int32_t saved_bytes) {
    if (!saved_bytes) return;
    int32_t depth = saved_bytes;
    for (int32_t n = 0; n < count; ++n) {
        move_accumulator(block, live[n], saved_slot(depth, live[n].type));
        depth -= type_sizeof(live[n].type);
    }
    emit_stack(block, -saved_bytes);
}

}  // namespace

Identifier_Record* add_identifier(Identifier_Record* record) {
    Module_Context* module = new_module();
    switch (record->storage_class) {
    case STORAGE_EXTERN: record->offset = module->import_count++; break;
    case STORAGE_FILE:
        record->offset = module->data_size;
        module->data_size += type_sizeof(record->type);
        break;
    case STORAGE_STATIC:
        record->offset = module->sdata_size;
        module->sdata_size += type_sizeof(record->type);
        break;
    case STORAGE_LOCAL:
        state.local_bytes += type_sizeof(record->type);
        record->offset = state.local_bytes;
        append_identifier(&state.locals, record);
        return record;
    default: compiler_message(compiler_line, 17, "IDENTIFIER: add_identifier()"); return record;
    }
    Module_Index& index = index_of(module);
    append_identifier(&module->variables, record);
    bool added = false;
    Identifier_Record*& slot = index.variables.find_or_add(name_key(record->name), &added);
    if (added) slot = record;
    return record;
}

void append_identifier(Identifier_List* list, Identifier_Record* record) {
    if (record->type == int32_t(QMTYPE_VOID)) compiler_message(compiler_line, 22, record->name);
    append_to_list(*list, record);
}

namespace {

// The file-scope variable of that name. Apart from find_identifier, whose walk of the locals
// and parameters (most names) then saves fewer registers.
[[gnu::noinline]] Identifier_Record* find_module_variable(const char* name) {
    if (Module_Context* module = current_module()) {
        Identifier_Record** found = index_of(module).variables.find(name_key(name));
        return found ? *found : nullptr;
    }
    return nullptr;
}

}  // namespace

Identifier_Record* find_identifier(const char* name) {
    if (Identifier_Record* local = find_in(state.locals.first, name)) return local;
    if (Identifier_Record* parameter = find_in(state.parameter_scope, name)) return parameter;
    return find_module_variable(name);
}

Identifier_Record* add_declarator(const char* name, int32_t type) {
    Identifier_Record* record = new_record(name, type, STORAGE_EXTERN);
    // Queued records are linked without the void check: it belongs to the list they end up in.
    append_to_list(state.declarators, record);
    return record;
}

Identifier_Record* pop_declarator() {
    Identifier_Record* record = state.declarators.first;
    if (!record) return nullptr;
    state.declarators.first = record->next;
    if (!state.declarators.first) state.declarators.last = nullptr;
    record->next = nullptr;
    return record;
}

void discard_declarators() {
    free_records(state.declarators.first);
    state.declarators = {};
}

// Arguments are staged in call order, so the first argument lies deepest below the callee's
// frame. Each parameter's offset is the distance from the frame down to its first byte: a new
// parameter sits nearest the frame, and every earlier one moves down by its size.
Identifier_Record* add_parameter(const char* name, int32_t type) {
    Identifier_Record* record = new_record(name, type, STORAGE_PARAMETER);
    int32_t size = type_sizeof(type);
    // The machine lays a call's arguments out first one nearest the frame, so a parameter's
    // offset below the frame is the byte total up to and including it.
    state.parameter_bytes += size;
    record->offset = state.parameter_bytes;
    append_to_list(state.pending, record);
    return record;
}

Identifier_Record* find_pending_param(const char* name) {
    return find_in(state.pending.first, name);
}

Identifier_Record* pending_params() { return state.pending.first; }

void free_pending_params() {
    if (state.parameter_scope == state.pending.first) state.parameter_scope = nullptr;
    free_records(state.pending.first);
    state.pending = {};
    state.parameter_bytes = 0;
}

int32_t register_param_list() {
    if (!state.registry) {
        state.registry = compiler_new<Param_List_Entry>();  // id 0: no parameters
        state.registry_by_id.assign(1, state.registry);
    }
    if (!state.pending.first) return 0;
    auto* entry = compiler_new<Param_List_Entry>();
    entry->id = state.next_param_list_id++;
    entry->byte_total = state.parameter_bytes;
    entry->parameters = state.pending.first;
    entry->next = state.registry;
    state.registry = entry;
    state.registry_by_id.push_back(entry);
    state.pending = {};
    return entry->id;
}

Identifier_Record* param_list(int32_t id) {
    if (id < 0 || std::size_t(id) >= state.registry_by_id.size()) return nullptr;
    return state.registry_by_id[std::size_t(id)]->parameters;
}

bool param_lists_equal(const Identifier_Record* a, const Identifier_Record* b) {
    for (; a && b; a = a->next, b = b->next)
        if (a->type != b->type) return false;
    return !a && !b;
}

void set_parameter_scope(Identifier_Record* parameters) { state.parameter_scope = parameters; }

void reset_locals() {
    state.locals = {};
    state.local_bytes = 0;
    state.parameter_scope = nullptr;
    state.parameter_bytes = 0;
}

int32_t locals_size() { return state.local_bytes; }

Function_Entry* declare_function(const Function_Entry* entry) {
    Module_Context* module = new_module();
    auto* function = compiler_new<Function_Entry>();
    *function = *entry;
    function->name = compiler_strdup(entry->name);
    add_module_string(module, function->name);
    function->id = module->function_count++;
    function->no_prelink = find_define("__NO_PRE_LINK__") ? 1 : 0;
    function->next = module->functions;
    module->functions = function;
    function->overload = static_cast<uint8_t>(index_function(index_of(module), function));
    return function;
}

Function_Entry* find_function(const char* name, int32_t return_type,
                              const Identifier_Record* parameters) {
    return find_overload(name, [&](const Function_Entry* entry) {
        return entry->return_type == return_type &&
               param_lists_equal(param_list(entry->param_list_id), parameters);
    });
}

bool args_match_params(const Argument_List* arguments, const Identifier_Record* parameters) {
    const Argument_Entry* argument = arguments ? arguments->first : nullptr;
    for (; argument && parameters; argument = argument->next, parameters = parameters->next)
        if (argument->operand.type != parameters->type) return false;
    return !argument && !parameters;
}

Function_Entry* find_function_for_call(const char* name, const Argument_List* arguments) {
    Function_Entry* found = find_overload(name, [&](const Function_Entry* entry) {
        return args_match_params(arguments, param_list(entry->param_list_id));
    });
    if (found) found->referenced = 1;
    return found;
}

Expr_Operand compile_call(const char* name, const Argument_List* arguments) {
    Expr_Operand result{};
    Function_Entry* function = find_function_for_call(name, arguments);
    if (!function) {
        compiler_message(compiler_line, 5);
        make_accumulator(&result, 0);
        result.type = int32_t(QMTYPE_VOID);
        return result;
    }
    Code_Block* block = expression_block();
    Expr_Operand live[ACCUMULATOR_COUNT];
    int32_t live_count = live_accumulators(live);
    int32_t saved_bytes = save_accumulators(block, live, live_count);
    for (const Argument_Entry* argument = arguments ? arguments->first : nullptr; argument;
         argument = argument->next) {
        // A local lies that much further below the top while the pending results are kept.
        Expr_Operand value = argument->operand;
        if (value.kind == OPERAND_VARIABLE && value.segment == STK) value.offset += saved_bytes;
        emit_qarg(block, value);
    }
    emit_egosub(block, function);
    emit_stack(block, arguments ? -arguments->total_bytes : 0);
    restore_accumulators(block, live, live_count, saved_bytes);
    if (function->return_type >= int32_t(QMTYPE_INT) &&
        function->return_type < int32_t(BASE_USER_TYPE)) {
        result = typed_accumulator(first_free_accumulator(), function->return_type);
        emit_fpost(block, result.offset);
    } else {
        make_accumulator(&result, 0);
        result.type = function->return_type;
    }
    return result;
}

Argument_List* add_argument(Argument_List* list, const Expr_Operand& operand) {
    if (!list) list = compiler_new<Argument_List>();
    auto* entry = compiler_new<Argument_Entry>();
    entry->operand = operand;
    append_to_list(*list, entry);
    list->total_bytes += type_sizeof(operand.type);
    return list;
}

int32_t add_module_string(Module_Context* module, const char* text) {
    std::size_t length = std::strlen(text);
    if (length > MODULE_STRING_MAX_LENGTH) {
        char report[96];
        std::snprintf(report, sizeof report, "String longer than %d characters: \"%.24s...\"",
                      MODULE_STRING_MAX_LENGTH, text);
        compiler_message(compiler_line, 17, report);
        length = MODULE_STRING_MAX_LENGTH;
    }
    Module_Index& index = index_of(module);
    const Name_Key key = name_key(text, length);
    if (const int32_t* found = index.string_by_text.find(key)) return *found;
    auto* entry = compiler_new<Module_String>();
    auto* copy = static_cast<char*>(compiler_alloc_unfilled(length + 1));
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    entry->text = copy;
    entry->index = module->string_count++;
    entry->next = module->strings;
    module->strings = entry;
    module->string_bytes += static_cast<int32_t>(length) + 1;
    index.string_by_text.find_or_add({copy, key.length, key.hash, key.prefix}) = entry->index;
    index.string_by_index.push_back(entry->text);
    return entry->index;
}

int32_t add_module_string(const char* text) { return add_module_string(new_module(), text); }

const char* module_string(const Module_Context* module, int32_t index) {
    if (!module || index < 0 || index >= module->string_count) return nullptr;
    return index_of(module).string_by_index[std::size_t(index)];
}

const char* module_string(int32_t index) { return module_string(current_module(), index); }

int32_t find_string(const Module_Context* module, const char* text) {
    const int32_t* found = index_of(module).string_by_text.find(name_key(text));
    return found ? *found : 0;
}

void reset_identifiers() {
    state = Identifier_State{};
    module_index.clear();
}
