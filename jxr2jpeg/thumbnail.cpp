#include "thumbnail.h"

namespace vantrel {

int runThumbnail(const Args& /*args*/) {
    return 2;
}

}  // namespace vantrel
