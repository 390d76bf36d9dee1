// Keyboard::open against the platform's DirectInput, and Keyboard::release
// with every combination of the two interfaces, through small fake COM
// objects that record the calls made on them.
#define DIRECTINPUT_VERSION 0x0800
#include <dinput.h>
#include <dxerr8.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/keyboard.h"
#include "host/shell.h"
#include "win32/message_boxes.h"

namespace {

// Vtable slots of the calls Keyboard::release makes.
constexpr int SLOT_RELEASE = 2;     // IUnknown::Release
constexpr int SLOT_UNACQUIRE = 8;   // IDirectInputDevice8A::Unacquire
constexpr int DEVICE_SLOTS = 32;    // IDirectInputDevice8A's methods
constexpr int INPUT_SLOTS = 11;     // IDirectInput8A's methods

// A COM object as the platform lays it out: a pointer to the method table
// first. Every slot but the expected ones records an unexpected call.
struct FakeCom {
    void* const* vtable;
    const char* name;
    std::vector<std::string>* calls;
};

void record(FakeCom* self, const char* what) { self->calls->push_back(std::string(self->name) + "." + what); }

HRESULT WINAPI fakeUnexpected(FakeCom* self) {
    record(self, "unexpected");
    return E_NOTIMPL;
}
ULONG WINAPI fakeRelease(FakeCom* self) {
    record(self, "Release");
    return 0;
}
HRESULT WINAPI fakeUnacquire(FakeCom* self) {
    record(self, "Unacquire");
    return DI_OK;
}

template <int Slots>
struct FakeVtable {
    void* slots[Slots];
    explicit FakeVtable(bool device) {
        for (void*& slot : slots) slot = reinterpret_cast<void*>(&fakeUnexpected);
        slots[SLOT_RELEASE] = reinterpret_cast<void*>(&fakeRelease);
        if (device) slots[SLOT_UNACQUIRE] = reinterpret_cast<void*>(&fakeUnacquire);
    }
};

struct ReleaseCase {
    const char* name;
    bool withInput, withDevice;
    std::vector<std::string> calls;
};

class KeyboardReleaseTest : public ::testing::TestWithParam<ReleaseCase> {
protected:
    FakeVtable<DEVICE_SLOTS> deviceTable{true};
    FakeVtable<INPUT_SLOTS> inputTable{false};
    std::vector<std::string> calls;
    FakeCom device{deviceTable.slots, "device", &calls};
    FakeCom input{inputTable.slots, "input", &calls};

    Keyboard keyboardWith(bool withInput, bool withDevice) {
        Keyboard k;
        if (withInput) k.directInput = reinterpret_cast<IDirectInput8A*>(&input);
        if (withDevice) k.keyboardDevice = reinterpret_cast<IDirectInputDevice8A*>(&device);
        return k;
    }
};

TEST_P(KeyboardReleaseTest, GivesBackWhatIsThereAndClearsIt) {
    const ReleaseCase& c = GetParam();
    Keyboard k = keyboardWith(c.withInput, c.withDevice);
    k.release();
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(k.directInput, nullptr);
    EXPECT_EQ(k.keyboardDevice, nullptr);
    // A second release finds nothing left to give back.
    k.release();
    EXPECT_EQ(calls, c.calls);
}

INSTANTIATE_TEST_SUITE_P(
    Combinations, KeyboardReleaseTest,
    ::testing::Values(ReleaseCase{"Nothing", false, false, {}},
                      ReleaseCase{"DirectInputOnly", true, false, {"input.Release"}},
                      ReleaseCase{"DeviceOnly", false, true, {"device.Unacquire", "device.Release"}},
                      ReleaseCase{"Both", true, true, {"device.Unacquire", "device.Release", "input.Release"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Keyboard::open ----

class KeyboardOpenTest : public ::testing::Test {
protected:
    MessageBoxRecorder recorder;
    std::vector<RecordedBox>& boxes = MessageBoxRecorder::boxes();
    HWND savedMainWindow = mainWindow;
    Keyboard k;

    void TearDown() override {
        k.release();
        mainWindow = savedMainWindow;
    }
};

TEST_F(KeyboardOpenTest, AllStepsSucceedWithoutABox) {
    // A message-only window: no display is needed for it.
    mainWindow = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(mainWindow, nullptr);
    k.open(GetModuleHandleA(nullptr));
    EXPECT_TRUE(boxes.empty());
    EXPECT_NE(k.directInput, nullptr);
    EXPECT_NE(k.keyboardDevice, nullptr);
    k.release();
    EXPECT_EQ(k.directInput, nullptr);
    EXPECT_EQ(k.keyboardDevice, nullptr);
    DestroyWindow(mainWindow);
}

TEST_F(KeyboardOpenTest, RefusedDirectInputStopsAtTheFirstStep) {
    // No program instance: DirectInput itself is refused.
    mainWindow = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(mainWindow, nullptr);
    k.open(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].owner, mainWindow);
    EXPECT_EQ(boxes[0].caption, "ERROR : DirectInput8 Create");
    EXPECT_EQ(boxes[0].text, DXGetErrorString8A(DIERR_INVALIDPARAM));
    EXPECT_EQ(boxes[0].type, UINT(MB_OK));
    // Nothing was created, so nothing is there to give back.
    EXPECT_EQ(k.directInput, nullptr);
    EXPECT_EQ(k.keyboardDevice, nullptr);
    DestroyWindow(mainWindow);
}

TEST_F(KeyboardOpenTest, FailingStepShowsOneBoxNamingItAndItsCode) {
    // The handle of a window that is gone: the cooperative level is refused.
    mainWindow = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(mainWindow, nullptr);
    DestroyWindow(mainWindow);
    k.open(GetModuleHandleA(nullptr));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].owner, mainWindow);
    EXPECT_EQ(boxes[0].caption, "ERROR : DirectInputDevice8 keyboard SetCooperLVL");
    EXPECT_EQ(boxes[0].text, "E_HANDLE");
    EXPECT_EQ(boxes[0].type, UINT(MB_OK));
    // The steps before it filled their fields; release gives both back.
    EXPECT_NE(k.directInput, nullptr);
    EXPECT_NE(k.keyboardDevice, nullptr);
    k.release();
    EXPECT_EQ(k.directInput, nullptr);
    EXPECT_EQ(k.keyboardDevice, nullptr);
}

}  // namespace
