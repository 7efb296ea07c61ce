// The 19 actions of animation scripts, run by a unit's Animation_Controller on the unit's frame
// tree. P below is the player of the unit's first animated frame (depth first), R the
// transition's record, K the key the controller uses for R.
#include <algorithm>
#include <cmath>

#include "objects/animation_controller.h"
#include "objects/unit.h"
#include "util/numeric.h"
#include "util/pacing_clock.h"

namespace {

// What an action works on.
struct Move {
    Animation_Controller& Controller;
    Unit& Body;
    int32_t Event;
    int32_t H;  // the record
    const Transition_Record& R;

    const Animation_Key& K() const { return Controller.Current_Key(H); }
    Animation_Player* P() { return Body.Find_Animated_Frame(&Body, nullptr); }
};

float Value_Of(const Animation_Player* player) { return player ? player->Speed : 0.0f; }

// The ground speed of the player's cycle: the length of its track velocity's x and z.
double Ground(const Animation_Player* player) {
    double vx = 0, vz = 0;
    if (player && player->Track) vx = player->Track->Velocity.x, vz = player->Track->Velocity.z;
    return std::sqrt(std::max(vx * vx + vz * vz, 0.00001));
}

// Within its last ten frames.
bool At_End(const Animation_Player* player) {
    return player && player->Time * player->Inverse_Range > 1 - 10 * player->Inverse_Range;
}

void Preset(Second_Order_Filter& filter, double output) { filter.y1 = filter.y2 = output; }

// The first key whose trigger comes round in this frame at rate s ends the busy state, and
// becomes the record's current key.
void Tick_Scan(Move& m, float s) {
    Animation_Player* p = m.P();
    if (!p) return;
    float start = p->Time * p->Inverse_Range;
    auto end = static_cast<float>(
        Wrap_Modulo((p->Time + Main_Clock.Get_Elapsed() * s + 0.00001) * p->Inverse_Range, 1));
    for (size_t i = 0; i < m.R.Keys.size(); ++i) {
        if (In_Wrapped_Range(start, end, m.R.Keys[i].Trigger) < 0) continue;
        m.Controller.Push_Front(STATE_EVENT_DONE, &m.Body);
        m.Controller.Set_Current_Key(m.H, i);
        return;
    }
}

// The whole body blends to K's animation at rate 0 and poses at K's start.
void Blend_Body_To_Key(Move& m, bool shortened) {
    m.Controller.Blend_To_Animation(&m.Body, m.K().Animation, shortened, 0, false, false);
}

// ---- The actions, by id.

void Rate_Tick(Move& m) {  // 1
    auto s = static_cast<float>(m.Controller.Rate_Filter.Step(m.Controller.Rate_Target));
    m.Body.Set_Part_Player_Values(s);
    Tick_Scan(m, s);
}

void Speed_Tick(Move& m) {  // 3
    double g = m.Controller.Ground_Speed_Filter.Step(m.Controller.Ground_Speed_Target);
    auto s = static_cast<float>(g / Ground(m.P()));
    m.Body.Set_Part_Player_Values(s);
    Tick_Scan(m, s);
}

void Rate_Run_Out(Move& m) {  // 4
    auto s = static_cast<float>(m.Controller.Rate_Filter.Step(m.Controller.Rate_Target));
    if (At_End(m.P())) {
        m.Controller.Push_Front(STATE_EVENT_DONE, &m.Body);
        m.Controller.Target_State = 32767;
        m.Controller.Key_Animation = m.K().Animation;
        s = 0;
    }
    m.Body.Set_Part_Player_Values(s);
}

void Speed_Run_Out(Move& m) {  // 5
    double g = m.Controller.Ground_Speed_Filter.Step(m.Controller.Ground_Speed_Target);
    auto s = static_cast<float>(g / Ground(m.P()));
    m.Body.Set_Part_Player_Values(s);
    if (At_End(m.P())) {
        m.Controller.Push_Front(STATE_EVENT_DONE, &m.Body);
        m.Controller.Key_Animation = m.K().Animation;
        m.Controller.Target_State = m.R.Target;
        m.Body.Set_Part_Player_Values(s);
    }
}

void Start_Speed(Move& m, int32_t held) {  // 7 and 10
    Animation_Controller& c = m.Controller;
    c.Held_Event = held;
    c.Last_Event = m.Event;
    Animation_Player* p = m.P();
    Preset(c.Ground_Speed_Filter, Ground(p) * Value_Of(p));
    c.Ground_Speed_Target = m.R.Value;
}

void Start_Rate(Move& m, int32_t held) {  // 8 and 9
    Animation_Controller& c = m.Controller;
    c.Held_Event = held;
    c.Last_Event = m.Event;
    Preset(c.Rate_Filter, Value_Of(m.P()));
    c.Rate_Target = m.R.Value;
}

void Speed_Arrive(Move& m) {  // 11
    Blend_Body_To_Key(m, m.R.Shortened);
    auto s = static_cast<float>(m.Controller.Ground_Speed_Filter.y1 / Ground(m.P()));
    m.Body.Set_Part_Player_Values(s);
    m.Body.Pose_Parts(m.K().Start, false);
    m.Controller.Target_State = m.R.Target;
    m.Controller.Key_Animation = m.K().Animation;
}

void Rate_Arrive(Move& m) {  // 12
    Blend_Body_To_Key(m, m.R.Shortened);
    m.Controller.Target_State = m.R.Target;
    m.Controller.Key_Animation = m.K().Animation;
    m.Body.Set_Part_Player_Values(static_cast<float>(m.Controller.Rate_Filter.y1));
    m.Body.Pose_Parts(m.K().Start, false);
}

// 13, 14 and 15: a still start of K's animation with the rate filter at rest.
void Play_From_Rest(Move& m, bool shortened) {
    Animation_Controller& c = m.Controller;
    c.Last_Event = m.Event;
    Preset(c.Rate_Filter, 0);
    c.Rate_Target = m.R.Value;
    c.Target_State = m.R.Target;
    Blend_Body_To_Key(m, shortened);
    m.Body.Set_Part_Player_Values(0);
    m.Body.Pose_Parts(m.K().Start, false);
}

void Change_Direct(Move& m) {  // 16
    Animation_Controller& c = m.Controller;
    c.Held_Event = 0;
    c.Last_Event = m.Event;
    c.Ground_Speed_Target = m.R.Value;
    c.Target_State = m.R.Target;
    c.Key_Animation = m.K().Animation;
    auto s = static_cast<float>(Ground(m.P()) * c.Ground_Speed_Filter.y1);
    c.Blend_To_Animation(&m.Body, m.K().Animation, m.R.Shortened, s, false, false);
}

void Play_At_Speed(Move& m) {  // 17
    Animation_Controller& c = m.Controller;
    c.Held_Event = c.Last_Event = m.Event;
    c.Ground_Speed_Target = m.R.Value;
    auto s = static_cast<float>(Ground(m.P()) * c.Ground_Speed_Filter.y1);
    c.Blend_To_Animation(&m.Body, m.K().Animation, false, s, false, false);
    m.Body.Set_Part_Player_Values(s);
    m.Body.Pose_Parts(0, false);
}

void Play_At_Rate(Move& m) {  // 18
    Animation_Controller& c = m.Controller;
    c.Held_Event = c.Last_Event = m.Event;
    c.Target_State = m.R.Target;
    c.Key_Animation = m.K().Animation;
    c.Rate_Target = m.R.Value;
    Preset(c.Rate_Filter, m.R.Value);
    Blend_Body_To_Key(m, false);
    m.Body.Set_Part_Player_Values(m.R.Value);
    m.Body.Pose_Parts(m.K().Start, false);
}

// 19 and 20: an overlay animation on the subtree of the frame named by the target's tag. The
// busy state ends at once. A playing overlay that has run out blends the body back to its own
// animation; 20 keeps the body's cycle position there and starts its overlays stopped.
void Overlay(Move& m, bool keep_cycle) {
    Animation_Controller& c = m.Controller;
    c.Push_Front(STATE_EVENT_DONE, &m.Body);
    c.Last_Event = c.Overlay_Event = m.Event;
    c.Held_Event = 0;
    auto clear = [&c] {
        c.Last_Event = 0;
        c.Overlay_Active = 0;
        c.Overlay_Event = 0;
    };
    if (c.Overlay_Active) {
        Animation_Player* q = c.Overlay_Frame ? c.Overlay_Frame->Player : nullptr;
        if (q && At_End(q)) {
            Animation_Player* p = m.P();
            float value = Value_Of(p);
            float cycle = p ? p->Time * p->Inverse_Range : 0;
            c.Blend_To_Animation(&m.Body, c.Current_Animation, true, value, false, true);
            m.Body.Pose_Parts(keep_cycle ? cycle : 0.99f, false);
            clear();
        } else if (!q || q->Time * q->Inverse_Range < 0.00001) {
            clear();
        }
    }
    if (!c.Overlay_Active) {
        Hierarchy_Object* frame = m.Body.Find_Frame(m.R.Tag);
        if (!frame) return;
        c.Overlay_Frame = frame;
        int32_t body_animation = c.Current_Animation;
        c.Blend_To_Animation(frame, m.K().Animation, false, m.R.Value, keep_cycle, true);
        c.Current_Animation = body_animation;
        c.Overlay_Active = 1;
    }
}

// Runs an action on the controller and unit that the event concerns; other instances and
// objects are left alone.
template <void (*Act)(Move&)>
bool Run_On_Unit(State_Machine_Instance& instance, Hierarchy_Object* data, int32_t event,
                 int32_t argument) {
    auto* controller = dynamic_cast<Animation_Controller*>(&instance);
    auto* unit = dynamic_cast<Unit*>(data);
    if (!controller || !unit) return true;
    const std::vector<Transition_Record>& records = controller->Script().Records;
    if (argument < 0 || static_cast<size_t>(argument) >= records.size()) return true;
    Move move{*controller, *unit, event, argument, records[size_t(argument)]};
    Act(move);
    return true;
}

void Nothing(Move&) {}
void Start_Speed_Free(Move& m) { Start_Speed(m, 0); }
void Start_Rate_Free(Move& m) { Start_Rate(m, 0); }
void Start_Rate_Held(Move& m) { Start_Rate(m, m.Event); }
void Start_Speed_Held(Move& m) { Start_Speed(m, m.Event); }
void Play_Shortened(Move& m) { Play_From_Rest(m, m.R.Shortened); }
void Play_Held(Move& m) {
    Play_From_Rest(m, false);
    m.Controller.Held_Event = m.Event;
}
void Play_Keyed(Move& m) {
    Play_From_Rest(m, m.R.Shortened);
    m.Controller.Held_Event = 0;
    m.Controller.Key_Animation = m.K().Animation;
}
void Overlay_Body(Move& m) { Overlay(m, false); }
void Overlay_Cycle(Move& m) { Overlay(m, true); }

}  // namespace

void Animation_Script::Register_Actions() {
    Register_Action(Run_On_Unit<Nothing>, 0);
    Register_Action(Run_On_Unit<Rate_Tick>, 1);
    Register_Action(Run_On_Unit<Speed_Tick>, 3);
    Register_Action(Run_On_Unit<Rate_Run_Out>, 4);
    Register_Action(Run_On_Unit<Speed_Run_Out>, 5);
    Register_Action(Run_On_Unit<Start_Speed_Free>, 7);
    Register_Action(Run_On_Unit<Start_Rate_Free>, 8);
    Register_Action(Run_On_Unit<Start_Rate_Held>, 9);
    Register_Action(Run_On_Unit<Start_Speed_Held>, 10);
    Register_Action(Run_On_Unit<Speed_Arrive>, 11);
    Register_Action(Run_On_Unit<Rate_Arrive>, 12);
    Register_Action(Run_On_Unit<Play_Shortened>, 13);
    Register_Action(Run_On_Unit<Play_Held>, 14);
    Register_Action(Run_On_Unit<Play_Keyed>, 15);
    Register_Action(Run_On_Unit<Change_Direct>, 16);
    Register_Action(Run_On_Unit<Play_At_Speed>, 17);
    Register_Action(Run_On_Unit<Play_At_Rate>, 18);
    Register_Action(Run_On_Unit<Overlay_Body>, 19);
    Register_Action(Run_On_Unit<Overlay_Cycle>, 20);
}
