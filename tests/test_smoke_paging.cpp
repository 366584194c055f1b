#include "support/viewer_fixture.h"

namespace qlm::test {

using ForwardPagingSmoke = ViewerFixture;

TEST_F(ForwardPagingSmoke, ThirtyLinesEndingWithMarker) {
  open(numbered_lines(30));
  show_page_at(0);
  EXPECT_EQ(view(), padded(regels(1, 22)));
  viewer.page_forward(PAGE_LINES);
  EXPECT_EQ(view(), padded(regels(10, 30)));
}

}  // namespace qlm::test
