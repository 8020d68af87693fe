// JUCE 7.0.5's Windows windows time their repaints by the displays' vertical blanks, which they
// find through DXGI, and use the factory CreateDXGIFactory hands back without checking that it
// made one. Where DXGI cannot make a factory (no Direct3D-capable display driver: some virtual
// and remote machines, Wine without OpenGL) the first window a JUCE module opens reads through a
// null pointer, which takes the host down with the plug-in.
//
// This definition takes the place of dxgi.dll's in the binaries that link it (the linker finds
// it before the import library). It returns DXGI's own factory whenever DXGI makes one; when it
// cannot, it returns a factory with one adapter that presents each monitor as an output whose
// vertical blank comes every 1/60 s, so windows open and repaint as they do with a driver.
#if defined(_WIN32)

#include <windows.h>

#include <dxgi.h>

#include <atomic>
#include <vector>

namespace
{

constexpr DWORD blankInterval = 16; // ms: about 60 Hz, the rate most displays refresh at

// Reference counting and the IDXGIObject methods that nothing here needs.
template <typename Interface> class DxgiObject : public Interface
{
public:
    DxgiObject() = default;
    DxgiObject(const DxgiObject&) = delete;
    DxgiObject& operator=(const DxgiObject&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IDXGIObject) || iid == __uuidof(Interface))
        {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }

    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }

    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --references;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT STDMETHODCALLTYPE SetPrivateData(REFGUID, UINT, const void*) override
    {
        return DXGI_ERROR_UNSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE SetPrivateDataInterface(REFGUID, const IUnknown*) override
    {
        return DXGI_ERROR_UNSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE GetPrivateData(REFGUID, UINT*, void*) override
    {
        return DXGI_ERROR_NOT_FOUND;
    }
    HRESULT STDMETHODCALLTYPE GetParent(REFIID, void** parent) override
    {
        if (parent != nullptr)
            *parent = nullptr;
        return E_NOINTERFACE;
    }

protected:
    virtual ~DxgiObject() = default;

private:
    std::atomic<ULONG> references{1};
};

// One monitor, timed by the clock instead of the display.
class TimedOutput final : public DxgiObject<IDXGIOutput>
{
public:
    explicit TimedOutput(HMONITOR monitorToPresent) : monitor(monitorToPresent) {}

    HRESULT STDMETHODCALLTYPE GetDesc(DXGI_OUTPUT_DESC* description) override
    {
        if (description == nullptr)
            return E_INVALIDARG;
        *description = {};
        MONITORINFOEXW info{};
        info.cbSize = sizeof(info);
        if (GetMonitorInfoW(monitor, &info))
        {
            lstrcpynW(description->DeviceName, info.szDevice, ARRAYSIZE(description->DeviceName));
            description->DesktopCoordinates = info.rcMonitor;
        }
        description->AttachedToDesktop = TRUE;
        description->Rotation = DXGI_MODE_ROTATION_IDENTITY;
        description->Monitor = monitor;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE WaitForVBlank() override
    {
        Sleep(blankInterval);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetDisplayModeList(DXGI_FORMAT, UINT, UINT*, DXGI_MODE_DESC*) override
    {
        return DXGI_ERROR_UNSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE FindClosestMatchingMode(const DXGI_MODE_DESC*, DXGI_MODE_DESC*,
                                                      IUnknown*) override
    {
        return DXGI_ERROR_UNSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE TakeOwnership(IUnknown*, WINBOOL) override
    {
        return DXGI_ERROR_UNSUPPORTED;
    }
    void STDMETHODCALLTYPE ReleaseOwnership() override {}
    HRESULT STDMETHODCALLTYPE GetGammaControlCapabilities(DXGI_GAMMA_CONTROL_CAPABILITIES*) override
    {
        return DXGI_ERROR_UNSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE SetGammaControl(const DXGI_GAMMA_CONTROL*) override
    {
        return DXGI_ERROR_UNSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE GetGammaControl(DXGI_GAMMA_CONTROL*) override
    {
        return DXGI_ERROR_UNSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE SetDisplaySurface(IDXGISurface*) override
    {
        return DXGI_ERROR_UNSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE GetDisplaySurfaceData(IDXGISurface*) override
    {
        return DXGI_ERROR_UNSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE GetFrameStatistics(DXGI_FRAME_STATISTICS*) override
    {
        return DXGI_ERROR_UNSUPPORTED;
    }

private:
    HMONITOR monitor;
};

BOOL CALLBACK collectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM monitors)
{
    reinterpret_cast<std::vector<HMONITOR>*>(monitors)->push_back(monitor);
    return TRUE;
}

// The monitors as they are when a window asks (JUCE asks again when the displays change).
class TimedAdapter final : public DxgiObject<IDXGIAdapter>
{
public:
    TimedAdapter() { EnumDisplayMonitors(nullptr, nullptr, collectMonitor, LPARAM(&monitors)); }

    HRESULT STDMETHODCALLTYPE EnumOutputs(UINT index, IDXGIOutput** output) override
    {
        if (output == nullptr)
            return E_INVALIDARG;
        *output = index < monitors.size() ? new TimedOutput(monitors[index]) : nullptr;
        return *output != nullptr ? S_OK : DXGI_ERROR_NOT_FOUND;
    }

    HRESULT STDMETHODCALLTYPE GetDesc(DXGI_ADAPTER_DESC* description) override
    {
        if (description == nullptr)
            return E_INVALIDARG;
        *description = {};
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE CheckInterfaceSupport(REFGUID, LARGE_INTEGER*) override
    {
        return DXGI_ERROR_UNSUPPORTED;
    }

private:
    std::vector<HMONITOR> monitors;
};

class TimedFactory final : public DxgiObject<IDXGIFactory>
{
public:
    HRESULT STDMETHODCALLTYPE EnumAdapters(UINT index, IDXGIAdapter** adapter) override
    {
        if (adapter == nullptr)
            return E_INVALIDARG;
        *adapter = index == 0 ? new TimedAdapter() : nullptr;
        return *adapter != nullptr ? S_OK : DXGI_ERROR_NOT_FOUND;
    }

    HRESULT STDMETHODCALLTYPE MakeWindowAssociation(HWND, UINT) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetWindowAssociation(HWND* window) override
    {
        if (window == nullptr)
            return E_INVALIDARG;
        *window = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CreateSwapChain(IUnknown*, DXGI_SWAP_CHAIN_DESC*,
                                              IDXGISwapChain**) override
    {
        return DXGI_ERROR_UNSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE CreateSoftwareAdapter(HMODULE, IDXGIAdapter**) override
    {
        return DXGI_ERROR_UNSUPPORTED;
    }
};

using CreateFactory = HRESULT(WINAPI*)(REFIID, void**);

// dxgi.dll's own CreateDXGIFactory, or null where there is no DXGI at all. The library stays
// loaded: the factories it makes live as long as the windows that use them.
CreateFactory systemCreateFactory()
{
    static const CreateFactory create = []
    {
        const HMODULE dxgi = LoadLibraryW(L"dxgi.dll");
        return dxgi != nullptr ? reinterpret_cast<CreateFactory>(reinterpret_cast<void*>(
                                     GetProcAddress(dxgi, "CreateDXGIFactory")))
                               : nullptr;
    }();
    return create;
}

} // namespace

extern "C" HRESULT WINAPI CreateDXGIFactory(REFIID iid, void** factory)
{
    if (factory == nullptr)
        return E_INVALIDARG;
    if (const CreateFactory create = systemCreateFactory(); create != nullptr)
        if (const HRESULT made = create(iid, factory); SUCCEEDED(made))
            return made;
    *factory = nullptr;
    if (iid != __uuidof(IDXGIFactory) && iid != __uuidof(IDXGIObject) && iid != __uuidof(IUnknown))
        return E_NOINTERFACE;
    *factory = static_cast<IDXGIFactory*>(new TimedFactory());
    return S_OK;
}

#endif
