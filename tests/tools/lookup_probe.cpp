// Prints what the photo lookup finds for a title, seen from the folder this probe sits in. The
// installation test copies it beside the installed program, so that it sees the same folders.
#include <cstdio>

#include "photos/photo_lookup.h"

int main(int argc, char** argv) {
    const char* title = argc > 1 ? argv[1] : "Recette";
    const auto folders = cuivrelle::program_folders();
    const auto path = cuivrelle::recipe_image_path(title, folders);
    std::printf("resource_dir=%s\n", folders.resource_dir.c_str());
    std::printf("picture=%s\n", path ? path->c_str() : "");
    return path ? 0 : 2;
}
