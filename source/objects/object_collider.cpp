/*
 * Finds what a fired object meets during one frame's move and applies the outcome. Compute_Box
 * bounds the move and empties the proxy's lists, and Refresh_Volumes flattens the object's frames
 * for the pair tests. Collide and Collide_Ground link their contacts into the proxy's own list,
 * using records from the pool all proxies share, and Resolve picks the smallest Parameter from it.
 * Resolve therefore has to run after the tests and before Reset_Contact_Records lets the next pass
 * overwrite records still linked here.
 */
#include "objects/object_collider.h"

#include <cmath>

#include "platform/rounding.h"
#include "render/collision.h"
#include "terrain/render_stamp.h"
#include "terrain/terrain.h"
#include "util/linked_list.h"

Contact_Record Contact_Records[CONTACT_RECORD_COUNT];
int32_t Contact_Count = 0;

namespace {

constexpr uint32_t LAYER_MOVED = 0x10000;
constexpr uint32_t LAYER_STRUCK = 0x20000;
// A packed damage keeps its amount above the 14 kind bits, so an amount of 3 is stored as 3 << 14
// = 49152 plus the kind.
constexpr uint32_t DAMAGE_UNIT = 1u << 14;
constexpr uint32_t DAMAGE_KIND_BITS = 0x3fff;
constexpr uint32_t HIT_SIDE_BITS = 0xf;
// The terrain's object list that holds the colliders.
constexpr int TERRAIN_COLLIDER_LIST = 2;
constexpr double PARALLEL_LIMIT = 0.00001;

// The next free record of this pass, cleared; null when the pass used them all.
Contact_Record* Take_Contact_Record() {
    // The count is not raised here but in Append_Contact, so a test that misses leaves its record
    // to be taken again by the next one.
    if (Contact_Count >= CONTACT_RECORD_COUNT) return nullptr;
    Contact_Record* record = &Contact_Records[Contact_Count];
    *record = Contact_Record{};
    return record;
}

Vector_3D Translation(const Matrix_4x3& m) { return Vector_3D(m.m[3][0], m.m[3][1], m.m[3][2]); }

Vector_3D Frame_Position(Scene_Object* frame) {
    auto* hierarchy = dynamic_cast<Hierarchy_Object*>(frame);
    if (!hierarchy) return Translation(frame->Matrix);
    Matrix_4x3 m;
    Hierarchy_Object::Get_Frame_Matrix(&m, hierarchy, nullptr);
    return Translation(m);
}

}  // namespace

void Reset_Contact_Records() { Contact_Count = 0; }

Object_Collider::Object_Collider(Hierarchy_Object* object) : Collider(object) {
    Contact_Parameter = COLLIDER_NO_CONTACT;
    Volumes = Inline_Volumes;
    Volume_Count = object ? object->Count_Geometry_Frames() : 0;
    Compute_Box();
    Moving = 1;
    // Forced, because nothing is flattened yet and a matching stamp must not skip the first fill.
    Refresh_Volumes(true);
}

bool Object_Collider::Has_Volumes() { return true; }

void Object_Collider::Refresh_Volumes(bool force) {
    if (!Object || (!force && Volume_Stamp == uint16_t(Render_Stamp))) return;
    int count = Object->Count_Geometry_Frames();
    // Volumes is pointed at its store on each refresh, since resize can move the heap array. Six
    // frames still fit inline, seven go to the heap.
    if (count > COLLIDER_INLINE_VOLUMES) {
        Heap_Volumes.resize(size_t(count));
        Volumes = Heap_Volumes.data();
    } else {
        Volumes = Inline_Volumes;
        count = COLLIDER_INLINE_VOLUMES;
    }
    Volume_Count = Object->Flatten(std::span<Render_Entry>(Volumes, size_t(count)),
                                   Object->Motion_Matrix, true);
    Volume_Stamp = uint16_t(Render_Stamp);
}

bool Object_Collider::Object_Has_Geometry() const {
    if (!Object) return false;
    if (Object->Get_Geometry()) return true;
    return Object->First_Child && Object->First_Child->Get_Geometry();
}

void Object_Collider::Append_Contact(Contact_Record* record) {
    ++Contact_Count;
    record->Previous = Contact_Tail;
    record->Next = nullptr;
    if (Contact_Tail) Contact_Tail->Next = record;
    else Contact_Head = record;
    Contact_Tail = record;
}

void Object_Collider::Add_Paired(Collider* other) {
    // Once the list is full a pair is not remembered, so a later Collide with it runs the test
    // again.
    if (Paired_Count < COLLIDER_PAIRED_LIMIT) Paired[Paired_Count++] = other;
}

void Object_Collider::Compute_Box() {
    Contact_Head = Contact_Tail = nullptr;
    Paired_Count = 0;
    if (!Object) return;
    Vector_3D c0(Object->Local_Sphere[0], Object->Local_Sphere[1], Object->Local_Sphere[2]);
    Object->Matrix.Transform_Points(&c0, &c0, 1);
    double step = Object->Motion_Matrix.m[3][2];
    double r = Object->Local_Sphere[3];
    const double* axis = Object->Matrix.m[2];
    const double c1[3] = {c0.x + axis[0] * step, c0.y + axis[1] * step, c0.z + axis[2] * step};
    const double from[3] = {c0.x, c0.y, c0.z};
    // Centres at x = 10 and x = 6 with radius 2 give a box from 4 to 12.
    for (int i = 0; i < 3; ++i) {
        Box[i] = std::min(from[i], c1[i]) - r;
        Box[i + 3] = std::max(from[i], c1[i]) + r;
    }
}

void Object_Collider::Face_Code(Packed_Damage* code, const Matrix_4x3& a, const Matrix_4x3& b) {
    *code &= ~HIT_SIDE_BITS;
    double facing = a.m[2][0] * b.m[2][0] + a.m[2][1] * b.m[2][1] + a.m[2][2] * b.m[2][2];
    // With unit axes, 0.5 is the cosine of 60 degrees. A dot of -0.9 gives 1, while 0.2 goes on to
    // the test against b's x axis, where -0.98 gives 8.
    if (std::fabs(facing) >= 0.5) {
        *code |= facing < 0 ? 1 : 2;
    } else {
        double side = a.m[2][0] * b.m[0][0] + a.m[2][1] * b.m[0][1] + a.m[2][2] * b.m[0][2];
        *code |= side < 0 ? 8 : 4;
    }
}

bool Object_Collider::Collide(Collider* other, double* time) {
    if (!other || !Object) return false;
    // A remembered pair is settled, hit or miss, until Compute_Box empties the list; this keeps
    // On_Collide and contacts from being repeated.
    for (int i = 0; i < Paired_Count; ++i)
        if (Paired[i] == other) return false;
    if (!Object_Has_Geometry()) {
        Object->On_Collide(other->Object);
        Add_Paired(other);
        return true;
    }
    Refresh_Volumes(false);
    if (auto* proxy = dynamic_cast<Object_Collider*>(other))
        if (proxy->Is_Moving() || (proxy->Object && (proxy->Object->Layer_Flags & LAYER_MOVED)))
            proxy->Refresh_Volumes(false);
    bool hit = false;
    for (int j = 0; j < other->Volume_Count && !hit; ++j) {
        Render_Entry& struck = other->Volumes[j];
        for (int i = 0; i < Volume_Count && !hit; ++i) {
            Contact_Record* record = Take_Contact_Record();
            if (!record) break;  // the pass used every record: no more contacts
            Render_Entry& own = Volumes[i];
            Collision_Result result;
            Collision_Query query;
            query.Other = own.Object;
            query.World_Matrix = &struck.Matrix;
            query.Mover_Matrix = &own.Matrix;
            query.Start = Frame_Position(own.Object);
            query.Result = &result;
            if (!struck.Object || !struck.Object->Collide(&query, time)) continue;
            hit = true;
            record->Kind = CONTACT_SURFACE;
            for (int k = 0; k < 4; ++k) record->Plane[k] = result.Plane[k];
            record->Point = result.Point;
            record->Parameter = result.T;
            Packed_Damage code = 0;
            if (auto* frame = dynamic_cast<Hierarchy_Object*>(own.Object)) frame->Get_Damage(&code);
            Face_Code(&code, own.Matrix, struck.Matrix);
            // The factor scales the amount alone and the fraction is dropped: 5 at 0.5 becomes 2,
            // while 1 at 0.5 becomes 0, falls below DAMAGE_UNIT and leaves the record without
            // damage or part.
            double scaled = double(code >> 14) * double(struck.Object->Get_Damage_Factor());
            Packed_Damage damage = (uint32_t(scaled) << 14) | (code & DAMAGE_KIND_BITS);
            if (damage >= DAMAGE_UNIT) {
                record->Damage = damage;
                record->Part = uint8_t(struck.Object->Hit_Part());
            }
            record->Frame = struck.Object;
            record->Hit_Object = other->Object;
            Append_Contact(record);
        }
    }
    Add_Paired(other);
    return hit;
}

bool Object_Collider::Collide_Ground() {
    if (!Object || (Current_Terrain && Current_Terrain->Space)) return false;
    Vector_3D d = Translation(Object->Motion_Matrix);
    // Forward is negative z, so a step of -10 gives 5 pieces and up to six samples, 2 units apart
    // with both ends included. Short or backward moves still get one piece.
    int n = std::max(1, Truncate_To_Int(-(d.z * 0.5)));
    Vector_3D w;
    Object->Matrix.Rotate_Vector(w, d);
    Vector_3D s = w;
    s.Scale(1.0 / n);
    Vector_3D start = Translation(Object->Matrix);
    Vector_3D p = start;
    double plane[4] = {0, 1, 0, 0};
    bool below = false;
    for (int i = 0; i <= n; ++i) {
        if (Terrain_Height(p.x, p.y, p.z, plane) > p.y) {
            below = true;
            break;
        }
        Vector_Add(&p, &p, &s);
    }
    if (!below) return false;
    Vector_3D normal(plane[0], plane[1], plane[2]);
    double along = Vector_Dot(&normal, &w);
    // Solves the plane equation for start + w * t. Over level ground at height 0, a start at
    // height 3 with a drop of 4 gives t = 0.75. A move nearly parallel to the plane would divide
    // by almost nothing, so it counts as a contact at the start.
    double t =
        std::fabs(along) < PARALLEL_LIMIT ? 0 : -(Vector_Dot(&normal, &start) + plane[3]) / along;
    // The negated form rejects a NaN as well as crossings before the start or from the end onward;
    // Resolve passes over parameters of 1 and above too.
    if (!(t >= 0 && t < 1)) return false;
    Contact_Record* record = Take_Contact_Record();
    if (!record) return false;
    Contact_Parameter = t;
    record->Kind = CONTACT_SURFACE;
    for (int k = 0; k < 4; ++k) record->Plane[k] = plane[k];
    record->Point = Vector_3D(start.x + w.x * t, start.y + w.y * t, start.z + w.z * t);
    record->Parameter = t;
    // Frame and Hit_Object stay null for the ground, so Resolve hands null to On_Collide and deals
    // no damage.
    Append_Contact(record);
    return true;
}

void Object_Collider::Reset_Contacts() { Contact_Parameter = COLLIDER_NO_CONTACT; }

void Object_Collider::Resolve() {
    if (!Object) return;
    if (!Object_Has_Geometry()) {
        for (Contact_Record* record = Contact_Head; record; record = record->Next)
            Object->On_Collide(record->Hit_Object);
        return;
    }
    Contact_Record* best = nullptr;
    for (Contact_Record* record = Contact_Head; record; record = record->Next) {
        // Only a strictly nearer contact replaces the best one, so of two equal parameters the
        // earlier record stays.
        if (record->Parameter >= 1.0 || (best && record->Parameter >= best->Parameter)) continue;
        best = record;
        Object->Matrix.m[3][0] = record->Point.x;
        Object->Matrix.m[3][1] = record->Point.y;
        Object->Matrix.m[3][2] = record->Point.z;
        // The move ends at the contact; motion left in place could still carry the object past it.
        Object->Motion_Matrix.m[3][0] = Object->Motion_Matrix.m[3][1] =
            Object->Motion_Matrix.m[3][2] = 0;
    }
    if (!best) return;
    Object->On_Collide(best->Hit_Object);
    if (best->Damage >= DAMAGE_UNIT && best->Hit_Object) {
        if (best->Frame) best->Frame->Layer_Flags |= LAYER_STRUCK;
        best->Hit_Object->Take_Damage(best->Damage, best->Part, 1, Object);
    }
}

// Treats the point as a mover facing along direction and stops at the first volume hit. It takes
// no contact record, so probing neither uses up the pool nor affects Resolve.
bool Object_Collider::Probe(const Vector_3D& point, const Vector_3D& direction) {
    Matrix_4x3 frame;
    frame.Set_Frame(point, direction, Vector_3D(0, 1, 0));
    bool moved = Object && (Object->Layer_Flags & LAYER_MOVED);
    if (Is_Moving() || moved) Refresh_Volumes(false);
    for (int i = 0; i < Volume_Count; ++i) {
        Render_Entry& volume = Volumes[i];
        if (!volume.Object) continue;
        Collision_Result result;
        Collision_Query query;
        query.World_Matrix = &volume.Matrix;
        query.Mover_Matrix = &frame;
        query.Start = point;
        query.Result = &result;
        if (volume.Object->Collide(&query, nullptr)) return true;
    }
    return false;
}

void Register_Collider(Terrain* terrain, Hierarchy_Object* object, int moving, uint8_t tag) {
    if (!object) return;
    Linked_List* list = terrain ? terrain->Object_Lists[TERRAIN_COLLIDER_LIST] : nullptr;
    // The constructor takes over the object's reference, so only the path that built no proxy
    // releases it.
    Object_Collider* proxy = list ? Pool_New<Object_Collider>(Collider_Pool, object) : nullptr;
    if (!proxy) {
        object->Release();
        return;
    }
    proxy->Tag = tag;
    if (moving) proxy->Set_Moving();
    list->Append(proxy);  // the creator's reference becomes the list's
}
