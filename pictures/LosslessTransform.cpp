#include "pictures/LosslessTransform.h"

bool LosslessTransform::ApplyOrReport(const std::string&, Transformation) {
    return false;
}
