/*
 * Keeps the single layout as a function-local static, default-initialised on first use.
 */
#include "graphics/layout.h"

namespace lomi::graphics {

GraphicsLayout& layout() {
    static GraphicsLayout theLayout;
    return theLayout;
}

}  // namespace lomi::graphics
