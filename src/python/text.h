// The text this face shares with the others: a report field's digits.
// Included from here alone, so that the face follows them wherever they
// live.
#pragma once

#include "text/format.h"
