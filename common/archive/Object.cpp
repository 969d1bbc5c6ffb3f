/*
 * Root class record: never stored, not creatable, and the end of every base chain.
 */
#include "common/archive/Object.h"

namespace Persistance {

const CRuntimeClass CObject::classInfo{"CObject", kNoSchema, nullptr, nullptr};

} // namespace Persistance
