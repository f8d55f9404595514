#pragma once
// Demo photos for the gallery: made-up cat photos written into the photo directory, as the main
// application would copy the user's photos, with the keys that name them.
#include <map>
#include <string>

#include "store/suite.h"
#include "timeline/clock.h"

namespace purrcast {

// Writes one photo per photo widget (slots 1 to 3 as JPEG, the kawaii and super-cute photos as
// JPEG and PNG) into the photo directory, creating the group's container when needed, and
// returns the five file-name keys to store. Nothing is returned for a photo that could not be
// written.
std::map<std::string, store::Value> writeDemoPhotos(Date now);

}  // namespace purrcast
