#pragma once
// The colour scheme the content rules are asked about: the host's light or dark.
#include "toolkit/families.h"

namespace purrcast {

using ui::ColorScheme;

}  // namespace purrcast
