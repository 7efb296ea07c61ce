// The compilers of animation scripts (into ECY side files) and of .x animations (into B side
// files) are not part of the exporter yet. Until they are, a named script or animation still
// takes its blob and number and its side file is written, but it compiles to nothing.
#include "Landshaper/export/blobs.h"

size_t Animation_Script_Blob::Compile(Export_Run&, const char*, Token_Stream&) { return 0; }

size_t X_Animation_Blob::Compile(Export_Run&, const char*, Token_Stream&) { return 0; }
