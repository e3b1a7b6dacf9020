/*
 * Looking up a name with no embedded file yields an empty result.
 */
#include <gtest/gtest.h>
#include "core/embed.h"
TEST(Embed, MissingFileIsEmpty) { EXPECT_TRUE(embed_get("no/such/file").empty()); }
