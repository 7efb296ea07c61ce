// Recording and failure injection of facade calls.
#include "platform/ddraw/dx_trace.h"

#include <map>

namespace dx_trace_detail {
bool Active = false;
}

namespace {

// One order to fail a method. Dx_Fail_Call with nth 3 and repeat 2 stores skip 2 and remaining 2:
// calls 1 and 2 pass, calls 3 and 4 fail.
struct Armed_Failure {
    HRESULT result;
    int skip;       // calls still to pass before the first failure
    int remaining;  // failures still to give
};

bool Recording = false;
std::vector<std::string> Calls;
std::vector<Dx_Draw_Record> Draws;
std::map<std::string, std::vector<Armed_Failure>> Failures;

// Has to follow a change to Recording or Failures: Dx_Enter returns at once while Active is false,
// so a stale false would lose log entries and armed failures.
void Update_Active() { dx_trace_detail::Active = Recording || !Failures.empty(); }

}  // namespace

void Dx_Start_Recording() {
    Calls.clear();
    Draws.clear();
    Recording = true;
    Update_Active();
}

// The log and the draws stay readable until the next start or reset.
void Dx_Stop_Recording() {
    Recording = false;
    Update_Active();
}

const std::vector<std::string>& Dx_Recorded_Calls() { return Calls; }
bool Dx_Is_Recording() { return Recording; }
const std::vector<Dx_Draw_Record>& Dx_Recorded_Draws() { return Draws; }
void Dx_Record_Draw(Dx_Draw_Record record) {
    if (Recording) Draws.push_back(std::move(record));
}

std::vector<std::string> Dx_Recorded_Calls_Of(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& call : Calls)
        if (call.compare(0, prefix.size(), prefix) == 0) out.push_back(call);
    return out;
}

void Dx_Fail_Call(const std::string& method, HRESULT result, int nth, int repeat) {
    if (nth < 1 || repeat < 1) return;
    Failures[method].push_back({result, nth - 1, repeat});
    Update_Active();
}

void Dx_Reset_Trace() {
    Failures.clear();
    Calls.clear();
    Draws.clear();
    Recording = false;
    Update_Active();
}

std::optional<HRESULT> dx_trace_detail::Enter(const char* method, const std::string& arguments) {
    // Logged before the failure lookup, so a call that is made to fail appears in the log too.
    if (Recording) Calls.push_back(std::string(method) + "(" + arguments + ")");
    auto found = Failures.find(method);
    if (found == Failures.end()) return std::nullopt;
    std::optional<HRESULT> answer;
    // Each call counts down the skips of all failures armed for the method but uses up one failure
    // at most. When two are due at once, the one armed first answers and the other waits for the
    // next call.
    for (Armed_Failure& f : found->second) {
        if (f.skip > 0) {
            --f.skip;
        } else if (f.remaining > 0 && !answer) {
            --f.remaining;
            answer = f.result;
        }
    }
    std::erase_if(found->second, [](const Armed_Failure& f) { return f.remaining == 0; });
    // An emptied list is removed because Update_Active looks at whether the map is empty, not at
    // the lists in it.
    if (found->second.empty()) Failures.erase(found);
    Update_Active();
    return answer;
}
