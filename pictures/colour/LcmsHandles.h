#pragma once

#include <lcms2.h>

#include <memory>
#include <type_traits>

// Owners of the Little CMS objects Vel uses, each released the way lcms wants it.
struct LcmsProfileRelease {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
struct LcmsTransformRelease {
    void operator()(void* transform) const { cmsDeleteTransform(transform); }
};
struct LcmsToneCurveRelease {
    void operator()(cmsToneCurve* curve) const { cmsFreeToneCurve(curve); }
};

using LcmsProfile = std::unique_ptr<std::remove_pointer_t<cmsHPROFILE>, LcmsProfileRelease>;
using LcmsTransform = std::unique_ptr<std::remove_pointer_t<cmsHTRANSFORM>, LcmsTransformRelease>;
using LcmsToneCurve = std::unique_ptr<cmsToneCurve, LcmsToneCurveRelease>;
