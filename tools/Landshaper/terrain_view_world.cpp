// The terrain view as the world's document: saving captures the world and writes it, loading
// reads a file into a new document that replaces the world only once it was read.
#include <algorithm>
#include <cstring>

#include "Landshaper/configuration.h"
#include "Landshaper/control_point_marker.h"
#include "Landshaper/curve_tool.h"
#include "Landshaper/editor_messages.h"
#include "Landshaper/file_choosers.h"
#include "Landshaper/terrain_view.h"
#include "Landshaper/world_document.h"
#include "Landshaper/world_path.h"
#include "aisystem/script.h"
#include "aisystem/script_manager.h"
#include "objects/fountain_system.h"
#include "objects/unit.h"
#include "platform/data_files.h"
#include "platform/format.h"
#include "platform/ui/message_box.h"
#include "render/d3d_view.h"
#include "render/light.h"
#include "terrain/sky.h"
#include "terrain/surface_table.h"
#include "terrain/terrain.h"
#include "terrain/terrain_file.h"
#include "terrain/water.h"
#include "util/text_file.h"

namespace {

// The array's size is deduced, so a pointer cannot be passed by mistake. Longer text is cut to N -
// 1 characters: a 40-character name in a 32-byte field keeps 31. The text must not be null or lie
// in the field itself, which is cleared first.
template <size_t N>
void Copy_Field(char (&field)[N], const char* text) {
    std::memset(field, 0, N);
    std::memcpy(field, text, std::min(std::strlen(text), N - 1));
}

// Only the first four characters count, so any name that begins with "none" matches.
bool Names_None(const char* name) { return std::strncmp(name, "none", 4) == 0; }

// A null list counts as empty. The next node is read after the visit, so the visitor must not
// remove the current node. The cast is unchecked: the caller has to name the type the list really
// holds.
template <typename Item, typename Visit>
void For_Each_Item(Linked_List* list, Visit visit) {
    if (!list) return;
    for (const List_Node* node = list->Head; node; node = node->Next)
        visit(static_cast<Item*>(node->Item));
}

bool Has_Terrain_File(const Terrain* terrain) {
    return terrain && terrain->Name && terrain->Name[0] &&
           !Find_Data_File(Terrains_Directory(), terrain->Name).empty();
}

// Before the terrain section: when the terrain has no file yet, or has changed and the user
// wants it saved, the chooser asks where to save it, so that the world never names a terrain
// file that does not exist.
void Offer_Terrain_Save(Terrain_View& view) {
    Terrain* terrain = view.View_Terrain;
    // A space terrain, or one without a zone, is passed over without a question.
    if (!terrain || terrain->Space || !terrain->Terrain_Zone) return;
    if (Has_Terrain_File(terrain)) {
        // Bit 0 alone decides here: flags of 3 lead to the question, flags of 2 do not.
        if (!(view.Change_Flags & TERRAIN_CHANGED)) return;
        if (!Ask_Yes_No("Warning", "File \"%s\" has changed\nDo you want to save it?",
                        terrain->Name))
            return;
    }
    const char* chosen = Choose_Save_Terrain(view.Window);
    if (!chosen) return;
    // Copied before Set_Name, because the name has to be restorable if the save fails.
    std::string old_name = terrain->Name ? terrain->Name : "";
    terrain->Set_Name(chosen);
    if (terrain->Save()) {
        view.Change_Flags -= 1;
        return;
    }
    // The world goes on naming the file the terrain had.
    if (old_name.empty()) {
        // A terrain that had no name goes back to null, which Has_Terrain_File reads as having no
        // file.
        delete[] terrain->Name;
        terrain->Name = nullptr;
    } else {
        terrain->Set_Name(old_name.c_str());
    }
    Message_Box(view.Window, Format_String("Unable to open file \"%s\" for save.", chosen).c_str(),
                EDITOR_TITLE, MB_OK);
}

}  // namespace

// Fills a document with the view's present settings. Loading starts from this, so a setting the
// file leaves out keeps its value; Capture_World adds the rest for saving.
void Terrain_View::Prepare_Document(World_Document& document) {
    World_Settings& s = document.Settings;
    Copy_Field(s.Mission_Name, Mission_Name);
    s.Mission_Type = Mission_Type;
    Copy_Field(s.Mission_Description_File, Mission_Description_File);
    Copy_Field(s.User_Message_File, User_Message_File);
    s.User_Message_Present = User_Message_Present;
    s.Fog = Fog;
    s.Clipping = Clipping;
    Copy_Field(s.Sky_Geometry_Name, Sky_Geometry_Name);
    Copy_Field(s.Sky_Texture_Name, Sky_Texture_Name);
    s.Water_Level = Get_Water_Level();
    s.Water_Tidal_Rate = Get_Water_Tidal_Rate();
    s.Water_Anim_Rate = Get_Water_Anim_Rate();
    s.Water_Alpha = Get_Water_Alpha();
    s.Water_Texture = Water_Material ? Water_Material->Texture_File_Name : "";
    if (View_Surface_Table) {
        // A copy and not a shared reference: reading a file may change the document's table, and
        // the view's must stay as it is until the world is adopted.
        auto* surfaces = new Surface_Table(VIEW_SURFACE_TABLE_NAME);
        surfaces->Count = View_Surface_Table->Count;
        std::copy(std::begin(View_Surface_Table->Rows), std::end(View_Surface_Table->Rows),
                  surfaces->Rows);
        Release_Reference(document.Surfaces);
        document.Surfaces = surfaces;
    }
}

void Terrain_View::Capture_World(World_Document& document) {
    Prepare_Document(document);
    World_Settings& s = document.Settings;
    std::copy(std::begin(Teams), std::end(Teams), s.Teams);
    if (Camera)
        Camera->Get_Sun(s.Sun.Ambient, s.Sun.Diffuse, s.Sun.X, s.Sun.Y, s.Sun.Z, s.Sun.Red,
                        s.Sun.Green, s.Sun.Blue);
    // Swaps the copy made by Prepare_Document for the live table, which can be shared because
    // saving only writes it out.
    Release_Reference(document.Surfaces);
    if (View_Surface_Table)
        document.Surfaces = static_cast<Surface_Table*>(View_Surface_Table->Add_Ref());
    // Drops what the field held and shares the given object with one more reference; a null object
    // leaves the field empty.
    auto take = [](auto*& field, auto* object) {
        Release_Reference(field);
        if (object) object->Add_Ref();
        field = object;
    };
    take(document.Fountains, Fountains);
    take(document.Project, Current_Project);
    take(document.Mission_Script, Mission_Script);
    take(document.Mission_Library, Mission_Library);
    document.Terrain_File.clear();
    if (View_Terrain && !View_Terrain->Space && View_Terrain->Name)
        document.Terrain_File = View_Terrain->Name;
    For_Each_Item<Ref_Object>(World_Object_List, [&](Ref_Object* object) {
        // Objects in the list that are not units are left out of the document.
        if (auto* unit = dynamic_cast<Unit*>(object)) {
            unit->Add_Ref();
            document.Objects.push_back(unit);
        }
    });
    if (Camera)
        for (int i = 0; i < Camera->Light_Capacity; ++i)
            if (auto* light = dynamic_cast<Point_Light*>(Camera->Lights[i])) {
                light->Add_Ref();
                document.Lights.push_back(light);
            }
    For_Each_Item<World_Path>(Path_List, [&](World_Path* path) {
        path->Add_Ref();
        document.Paths.push_back(path);
    });
}

void Terrain_View::Save_World() {
    std::string target = Data_File_Target(Configured_Missions_Path(), World_File_Name);
    auto refuse = [&] {
        Message_Box(Window,
                    Format_String("Unable to open file \"%s\" for save.", World_File_Name).c_str(),
                    EDITOR_TITLE, MB_OK);
    };
    if (target.empty()) return refuse();
    // Opened before the terrain question, so that a world that cannot be written is refused before
    // the user is asked anything.
    Safe_File_Writer writer(target);
    if (!writer.File()) return refuse();
    // Has to precede the capture, which copies the terrain's name: the chooser may have just
    // changed it.
    Offer_Terrain_Save(*this);
    World_Document document;
    Capture_World(document);
    // A terrain still without a file (the chooser was cancelled) is not named: a world naming
    // a missing terrain file could not be loaded again.
    if (!Has_Terrain_File(View_Terrain)) document.Terrain_File.clear();
    document.Write(writer.File());
    if (!writer.Commit()) refuse();
}

int Terrain_View::Load_World() {
    Text_File file;
    if (!file.Open_In(Configured_Missions_Path(), World_File_Name)) {
        Message_Box(Window, Format_String("%s not found.", World_File_Name).c_str(), nullptr,
                    MB_OK);
        return 0;
    }
    World_Document document;
    // Comes before Read, which would otherwise have its values overwritten by the view's.
    Prepare_Document(document);
    document.Read(file);
    return Adopt_World(document);
}

// Works in a fixed order: terrain, removal of the old world, settings, then objects, lights and
// paths, and last the steps that need them all in place. The document keeps its own references to
// what it shares with the lists.
int Terrain_View::Adopt_World(World_Document& document) {
    // The terrain first: it is the one part that can still fail, and nothing has changed yet.
    if (!View_Terrain) return 0;
    if (!document.Terrain_File.empty()) {
        std::string old_name = View_Terrain->Name ? View_Terrain->Name : "";
        View_Terrain->Set_Name(document.Terrain_File.c_str());
        if (!View_Terrain->Load()) {
            // Puts the former name back, so that the terrain is not left named after a file it
            // failed to load.
            View_Terrain->Set_Name(old_name.c_str());
            return 0;
        }
    } else {
        // A world that names no terrain gets a fresh texture list and a newly created zone in
        // place of the old ones.
        View_Terrain->Textures->Release();
        View_Terrain->Textures = new Texture_List();
        View_Terrain->Destroy_Zone();
        View_Terrain->Create_Zone(true);
    }

    // The old world goes, with the lights that followed its objects.
    if (Camera)
        For_Each_Item<Ref_Object>(World_Object_List, [&](Ref_Object* object) {
            // Done before Clear_World, while the old objects are still in the list and can be
            // compared with what each light follows.
            for (int i = 0; i < Camera->Light_Capacity; ++i) {
                Light* light = Camera->Lights[i];
                if (light && light->Followed == object) Camera->Remove_Light(light);
            }
        });
    Clear_World();

    const World_Settings& s = document.Settings;
    Copy_Field(Mission_Name, s.Mission_Name);
    Mission_Type = s.Mission_Type;
    Copy_Field(Mission_Description_File, s.Mission_Description_File);
    Copy_Field(User_Message_File, s.User_Message_File);
    User_Message_Present = s.User_Message_Present;
    Clipping = s.Clipping;
    std::copy(std::begin(s.Teams), std::end(s.Teams), Teams);
    Set_Water_Level(s.Water_Level);
    Set_Water_Alpha(s.Water_Alpha);
    Set_Water_Tidal_Rate(s.Water_Tidal_Rate);
    Set_Water_Anim_Rate(s.Water_Anim_Rate);
    // An unchanged texture name keeps the texture already loaded.
    if (Water_Material && std::strcmp(Water_Material->Texture_File_Name, s.Water_Texture.c_str())) {
        Water_Material->Set_Texture_File_Name(s.Water_Texture.c_str());
        Release_Reference(Water_Material->Loaded_Texture);
        Water_Material->Get_Texture_Handle();
    }
    // A document that names no sky leaves the present sky and its names alone. A named one is made
    // only if neither name is "none"; otherwise the old sky is taken away.
    if (document.Sky_Named) {
        Copy_Field(Sky_Geometry_Name, s.Sky_Geometry_Name);
        Copy_Field(Sky_Texture_Name, s.Sky_Texture_Name);
        if (!Names_None(Sky_Geometry_Name) && !Names_None(Sky_Texture_Name)) {
            Create_Sky();
        } else if (World_Sky) {
            World_Sky->Unscale();
            World_Sky->Deactivate();
            Release_Reference(World_Sky);
        }
    }
    if (document.Project) {
        // The global manager is switched before the old project is released, so it does not point
        // to a project that is gone. The swap then moves the document's reference to the view.
        Set_Current_Script_Manager(document.Project);
        Release_Reference(Current_Project);
        std::swap(Current_Project, document.Project);
    }
    // These swaps exchange ownership without touching the counts: the view gets the new objects
    // and the document is left holding the old ones.
    std::swap(Mission_Script, document.Mission_Script);
    std::swap(Mission_Library, document.Mission_Library);
    std::swap(Fountains, document.Fountains);
    if (document.Surfaces && View_Surface_Table) {
        // The rows are copied into the existing table instead of replacing it, because the surface
        // quality brush holds a pointer to that same table.
        View_Surface_Table->Count = document.Surfaces->Count;
        std::copy(std::begin(document.Surfaces->Rows), std::end(document.Surfaces->Rows),
                  View_Surface_Table->Rows);
    }

    for (Unit* unit : document.Objects) {
        // The program is loaded before the unit enters the update list.
        if (unit->Program) unit->Program->Load();
        for (Linked_List* list :
             {World_Object_List, Unit_List, Draw_List, Update_List, Placed_Object_List})
            Append_With_Reference(list, unit);
    }
    for (Scene_Object* piece : document.Extra_Drawn) Append_With_Reference(Draw_List, piece);
    if (Camera)
        for (Point_Light* light : document.Lights) {
            // This reference goes with the light to the camera; the document keeps its own.
            light->Add_Ref();
            Camera->Add_Light(light);
        }
    for (World_Path* path : document.Paths) {
        For_Each_Item<Control_Point_Marker>(path->Get_Markers(), [&](Control_Point_Marker* m) {
            Append_With_Reference(Draw_List, m);
        });
        For_Each_Item<Curve_Tool>(path->Get_Curves(), [&](Curve_Tool* curve) {
            // Leaves out the first and last marker: a curve of four adds markers 1 and 2, a curve
            // of two adds none.
            for (int i = 1; i < curve->Get_Count() - 1; ++i)
                if (Control_Point_Marker* inner = curve->Get_Marker(i))
                    Append_With_Reference(Draw_List, inner);
        });
        Append_With_Reference(Path_List, path);
    }

    View_Terrain->Compute_Stitch_Codes();
    if (Camera)
        Apply_Lighting(s.Sun.Ambient, s.Sun.Diffuse, s.Sun.X, s.Sun.Y, s.Sun.Z, s.Sun.Red,
                       s.Sun.Green, s.Sun.Blue);
    // Goes through Set_Fog and not a plain assignment, so that the camera gets the new fog too.
    Set_Fog(&s.Fog);
    Change_Flags = 0;
    For_Each_Item<Scene_Object>(
        Placed_Object_List, [](Scene_Object* object) { Place_At(object, Translation_Of(object)); });
    // An empty report shows nothing. A report does not undo the load, which still returns 1.
    std::string report = document.Report.Text(World_File_Name);
    if (!report.empty()) Message_Box(Window, report.c_str(), EDITOR_TITLE, MB_OK);
    return 1;
}
