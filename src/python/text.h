// The text this face shares with the others: a report field's digits and the
// grammar of a typed number. Included from here alone, so that the face
// follows them wherever they live.
#pragma once

#include "text/answer.h"
#include "text/format.h"
