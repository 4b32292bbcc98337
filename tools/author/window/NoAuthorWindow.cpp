// Stands in for the authoring window in a build without Dear ImGui (libimgui-dev).
#include <cstdio>

#include "tools/author/window/AuthorWindow.h"

namespace author {

int RunAuthorWindow(const AuthorWindowOptions&) {
    std::fprintf(stderr,
                 "lanebattle: this build has no authoring window (install libimgui-dev: scripts/setup.sh); "
                 "lanebattle-author does the same work from the command line\n");
    return 2;
}

}  // namespace author
