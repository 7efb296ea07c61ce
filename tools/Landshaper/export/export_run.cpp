/*
 * Ties the four blob caches to one run and clears them explicitly, since member destruction alone
 * would run in reverse order.
 */
#include "Landshaper/export/export_run.h"

Export_Run::Export_Run()
    : Weapon_Blob_Cache(*this),
      Object_Blob_Cache(*this),
      Animation_Script_Blob_Cache(*this),
      X_Animation_Blob_Cache(*this) {}

Export_Run::~Export_Run() {
    Weapon_Blob_Cache.Clear();
    Object_Blob_Cache.Clear();
    Animation_Script_Blob_Cache.Clear();
    X_Animation_Blob_Cache.Clear();
}
