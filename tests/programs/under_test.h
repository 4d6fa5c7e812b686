// The three programs under test, for the rows of a test program that is given all of
// them (VORNASK_CYCLIC, VORNASK_AREAS and VORNASK_QUADRATIC): where harness::program()
// finds each.
#pragma once

#include <string>

#include "harness.h"

namespace under_test {

inline const std::string cyclic_program = harness::program(VORNASK_CYCLIC);
inline const std::string areas_program = harness::program(VORNASK_AREAS);
inline const std::string quadratic_program = harness::program(VORNASK_QUADRATIC);
inline const std::string* const cyclic = &cyclic_program;
inline const std::string* const areas = &areas_program;
inline const std::string* const quadratic = &quadratic_program;

}  // namespace under_test
