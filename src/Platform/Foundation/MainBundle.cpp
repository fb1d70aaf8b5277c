/*
 * Supplies the build-time name and version strings as a fixed dictionary; the macros below give
 * defaults when the build defines none.
 */
#include "Platform/Foundation/MainBundle.h"

#ifndef BRIMLET_BUNDLE_NAME
#define BRIMLET_BUNDLE_NAME "Brimlet"
#endif
#ifndef BRIMLET_SHORT_VERSION
#define BRIMLET_SHORT_VERSION "1.0"
#endif
#ifndef BRIMLET_BUILD_NUMBER
#define BRIMLET_BUILD_NUMBER "1"
#endif

namespace brimlet {

const std::optional<JSONObject>& MainBundle::infoDictionary() {
    // Built once, on the first call.
    static const std::optional<JSONObject> dictionary = JSONObject{
        {"CFBundleName", BRIMLET_BUNDLE_NAME},
        {"CFBundleShortVersionString", BRIMLET_SHORT_VERSION},
        {"CFBundleVersion", BRIMLET_BUILD_NUMBER},
    };
    return dictionary;
}

}  // namespace brimlet
