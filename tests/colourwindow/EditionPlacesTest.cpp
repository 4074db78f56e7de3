// Every control an edition moves is found and stands where the edition puts it, in each of the
// three programs' windows.

#include <QWidget>

#include "editions/colour/editionRgb.h"
#include "editions/edition48.h"
#include "editions/edition96.h"
#include "mainWindowFixture.h"

namespace glimora::test {
namespace {

using EditionPlaces = MainWindowFixture;

TEST_F(EditionPlaces, EveryPlaceNameResolvesInEachEdition) {
    const std::pair<const char*, const EditionTraits*> editions[] = {
        {"48", &kEdition48}, {"96", &kEdition96}, {"colour", &kEditionRgb}};
    int places = 0;
    for (const auto& [name, edition] : editions) {
        SCOPED_TRACE(name);
        Start(*edition);
        for (const ControlPlace& place : edition->Panel.Places) {
            SCOPED_TRACE(place.Name);
            const auto* control = Main().findChild<QWidget*>(QString::fromLatin1(place.Name));
            ASSERT_NE(control, nullptr);
            EXPECT_EQ(control->pos(), QPoint(place.X, place.Y));
            if (place.Width > 0) EXPECT_EQ(control->width(), place.Width);
            ++places;
        }
        forms.reset();
    }
    EXPECT_EQ(places, int(kEditionRgb.Panel.Places.size()));
}

}  // namespace
}  // namespace glimora::test
