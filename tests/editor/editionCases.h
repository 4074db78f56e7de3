#pragma once
// The three programs as the parameter of a window test: the edition and the fake sign that
// speaks its link.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "editions/colour/editionRgb.h"
#include "editions/edition48.h"
#include "editions/edition96.h"
#include "editor/editionTraits.h"
#include "fakesign/fakeSign.h"

namespace glimora::test {

struct EditionCase {
    const char* Name;
    const EditionTraits* Edition;
    fakesign::Edition Sign;
};

inline void PrintTo(const EditionCase& c, std::ostream* os) { *os << c.Name; }

inline const EditionCase kRedGreen48{"RedGreen48", &kEdition48, fakesign::Edition::RedGreen48};
inline const EditionCase kGreen96{"Green96", &kEdition96, fakesign::Edition::Green96};
inline const EditionCase kColour48{"Colour48", &kEditionRgb, fakesign::Edition::Colour48};

inline std::string NameOf(const testing::TestParamInfo<EditionCase>& info) { return info.param.Name; }

}  // namespace glimora::test
