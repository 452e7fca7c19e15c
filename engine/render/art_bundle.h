// Art out of bundles, the way the content build packs it (one bundle per folder and stem):
//
//   atlas/<Name>.json    a UI atlas description (engine/ui/atlas_loader.h) with "texture", the
//                        image beside it, and each sprite's "x", "y" (top-left pixel in it)
//   sprites/<Name>.json  a world sprite collection (engine/world/sprite_collection.h) with the
//                        same "texture" and per-sprite "x", "y"
//   textures/<Name>.png  a texture by its file name without the extension
//   goodssprite_<group>/<name>.png   a goods picture (one a bundle, loaded when first asked
//                        for), a texture by its whole stored name, as its texture asset is named
//
// A UI atlas registers its sizes (so sprites find it) and its pixels; a world collection joins
// the packed-sprite registry (once: a name already there keeps its entry) and gives its pixels. Assets in other folders are left alone. A
// malformed description, or an image missing or refused, is logged naming the asset and the
// rest of the bundle still registers; what has no pixels then draws as its placeholder.
#pragma once

#include <vector>

#include "engine/assets/bundle.h"

namespace engine::render {

// What one bundle registered.
struct ArtCount {
  int atlases = 0, collections = 0, textures = 0, errors = 0;
};

ArtCount RegisterArt(assets::Bundle& bundle);
// Every bundle in turn; once any world collection was added the packed-sprite registry is
// marked loaded.
ArtCount RegisterArt(const std::vector<assets::BundlePtr>& bundles);

}  // namespace engine::render
