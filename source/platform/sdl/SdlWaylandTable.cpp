// A module of its own, loaded from memory (SdlWaylandWindow.cpp): the two calls SDL makes
// of a Vulkan loader as it opens a window marked for Vulkan. It says the window can have
// a Vulkan surface on Wayland, and has nothing else: SDL then makes the window without
// EGL, and the game presents into it through shared memory. Nothing asks for more.
#include <cstdint>

namespace {

constexpr int kSuccess = 0;
constexpr int kIncomplete = 5;
constexpr int kLayerNotPresent = -6;

struct ExtensionProperties {
    char extensionName[256];
    uint32_t specVersion;
};

constexpr const char* kExtensions[] = {"VK_KHR_surface", "VK_KHR_wayland_surface"};
constexpr uint32_t kExtensionCount = 2;

bool same(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

int enumerateExtensions(const char* layer, uint32_t* count, ExtensionProperties* properties) {
    if (layer != nullptr) return kLayerNotPresent;
    if (properties == nullptr) {
        *count = kExtensionCount;
        return kSuccess;
    }
    const uint32_t given = *count < kExtensionCount ? *count : kExtensionCount;
    for (uint32_t i = 0; i < given; ++i) {
        ExtensionProperties& p = properties[i];
        const char* name = kExtensions[i];
        int c = 0;
        for (; name[c] != '\0'; ++c) p.extensionName[c] = name[c];
        p.extensionName[c] = '\0';
        p.specVersion = 1;
    }
    *count = given;
    return given < kExtensionCount ? kIncomplete : kSuccess;
}

}  // namespace

using AnyCall = void (*)();

extern "C" __attribute__((visibility("default"))) AnyCall vkGetInstanceProcAddr(void* instance,
                                                                                const char* name) {
    if (instance == nullptr && same(name, "vkEnumerateInstanceExtensionProperties")) {
        return reinterpret_cast<AnyCall>(&enumerateExtensions);
    }
    return nullptr;
}
