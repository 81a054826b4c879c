// Every core test runs in a home of its own, made before main and kept to the end.
#include "support/HomeSandbox.h"

namespace {

const HomeSandbox sandbox;

} // namespace
