#include <gtest/gtest.h>

#include <string>

#include "Fixtures.h"
#include "TempDir.h"

namespace wiedhaak {
namespace {

TEST(Fixtures, Placeholder) {}

}  // namespace
}  // namespace wiedhaak
