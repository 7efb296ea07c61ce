/*
 * Turns an animation script's text into the compiled block that the game loads. Compile reads the
 * text into a definition, has the .x animation it names compiled through the run's cache, and then
 * writes the definition field by field. The writing order is the file format, so it must change
 * together with the reader of the compiled form.
 */
#include "Landshaper/export/animation_script_compiler.h"

#include "Landshaper/export/blobs.h"
#include "Landshaper/export/export_directories.h"
#include "Landshaper/export/export_run.h"
#include "Landshaper/export/value_readers.h"
#include "util/text_file.h"
#include "util/token_stream.h"

std::string Compiled_Animation_Name(const std::string& x_file_name) {
    // An empty name has no last character to replace.
    return x_file_name.empty() ? x_file_name : Replace_Ending(x_file_name, 1, "b");
}

size_t Write_Compiled_Animation_Script(const Animation_Script_Definition& script,
                                       Token_Stream& out) {
    // Taken before the block is opened, so the answer counts the block's header too, but not bytes
    // that out held already.
    size_t start = out.Size();
    size_t block = out.Begin_Checked_Block();
    out.Write_Int(script.Animation_List_Count);
    out.Write_String(Compiled_Animation_Name(script.Animation_File).c_str());
    out.Write_Int(script.Initial_Keyword);
    out.Write_Int(script.Initial_State);
    out.Write_Int(script.Initial_Animation);
    // Each count goes ahead of its items, since nothing marks the end of a list.
    out.Write_Int(static_cast<int32_t>(script.Blocks.size()));
    for (const Animation_Script_Source_Block& source : script.Blocks) {
        out.Write_Int(source.Source);
        out.Write_Int(source.Source_Kind);
        out.Write_Int(static_cast<int32_t>(source.Transitions.size()));
        for (const Animation_Script_Transition& transition : source.Transitions) {
            out.Write_Int(transition.Target);
            out.Write_String(transition.Target_Tag.c_str());
            out.Write_Int(transition.Target_Kind);
            out.Write_Int(transition.Event);
            out.Write_Double(transition.N);
            out.Write_Double(transition.Q);
            out.Write_Float(transition.Value);
            out.Write_Int(static_cast<int32_t>(transition.Keys.size()));
            for (const Animation_Script_Key& key : transition.Keys) {
                out.Write_Int(key.Animation);
                out.Write_Float(key.Trigger);
                out.Write_Float(key.Start);
            }
        }
    }
    // The block's length and CRC depend on everything written above, so it is closed last.
    out.End_Checked_Block(block);
    return out.Size() - start;
}

// The .x file the script names is compiled with it (once per export) and its side file written
// at once.
size_t Animation_Script_Blob::Compile(Export_Run& run, const char* name, Token_Stream& out) {
    Text_File file;
    // Nothing has been written to out yet, so the blob stays empty.
    if (!file.Open_In(Export_Objects_Dir.c_str(), name)) return 0;
    Animation_Script_Definition script;
    Read_Animation_Script_Text(file, script);
    if (!script.Animation_File.empty()) {
        X_Animation_Blob* animation =
            run.X_Animation_Blob_Cache.Get_Or_Compile(script.Animation_File.c_str());
        animation->Save_Side_File();
        // Gives back only the caller's reference; the cache keeps its own, so the animation stays
        // available to later scripts.
        animation->Release();
    }
    return Write_Compiled_Animation_Script(script, out);
}
