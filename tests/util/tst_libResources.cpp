/*
 * An unknown name must give an empty ResourcePath and make LoadResource throw TResourceNotFound
 * with a message that names the resource.
 */
#include "googletest.h"

#include "libErrors.h"
#include "libResources.h"

namespace {

TEST(libResources, UnknownNameThrowsResourceNotFound)
{
    EXPECT_TRUE(tl::ResourcePath(QStringLiteral("no-such-thing")).isEmpty());
    try {
        tl::LoadResource(QStringLiteral("no-such-thing"));
        FAIL() << "expected TResourceNotFound";
    } catch (const tl::TResourceNotFound &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Resource no-such-thing not found"));
    }
}

} // namespace
