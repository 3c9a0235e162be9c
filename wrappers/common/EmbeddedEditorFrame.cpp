#include "wrappers/common/EmbeddedEditorFrame.h"

#include "wrappers/common/StandInWindow.h"
#include "wrappers/common/X11Calls.h"

#include <juce_events/native/juce_linux_EventLoopInternal.h>

namespace veridane::wrappers
{

EmbeddedEditorFrame::EmbeddedEditorFrame(juce::Component& editorToHold, void* hostWindow)
    : editor(editorToHold)
{
    JUCE_ASSERT_MESSAGE_THREAD
    editor.setTopLeftPosition(0, 0);
    addAndMakeVisible(editor);
    setSize(editor.getWidth(), editor.getHeight());
    setVisible(true);
    addToDesktop(0, hostWindow);
    auto* const peer = getPeer();
    if (peer == nullptr)
        return;

    watch =
        std::make_unique<WindowDestructionWatch>(x11::frameworkConnection(), x11::windowOf(*peer));
    peer->addVBlankListener(this);
    serveFrameworkEvents();
}

EmbeddedEditorFrame::~EmbeddedEditorFrame()
{
    if (auto* const peer = getPeer())
    {
        peer->removeVBlankListener(this);
        // A host may destroy its window and take the editor away at once, with no vblank between.
        if (!windowDestroyed && watch != nullptr && watch->heardAfterRoundTrip())
            standIn();
        removeFromDesktop();
    }
    removeChildComponent(&editor);
}

void EmbeddedEditorFrame::childBoundsChanged(juce::Component* child)
{
    if (child == &editor)
        setSize(editor.getWidth(), editor.getHeight());
}

void EmbeddedEditorFrame::paintOverChildren(juce::Graphics&)
{
    // The framework puts the drawing into the window right after this: a window destroyed while
    // it was drawn gets its stand-in first (the frame hides later, not while it is painted).
    if (!windowDestroyed && watch != nullptr && watch->heard())
        standIn();
    // Xlib keeps the drawing requests until the framework next waits for an answer, often a
    // vblank later, and a window destroyed meanwhile would fail every one. A drawing made by
    // onVBlank goes out at once; one the framework makes goes out after this message.
    triggerAsyncUpdate();
}

void EmbeddedEditorFrame::handleAsyncUpdate()
{
    x11::flush(x11::frameworkConnection());
}

void EmbeddedEditorFrame::onVBlank()
{
    if (!windowDestroyed && watch->heard())
        standIn();
    if (windowDestroyed)
    {
        if (stoodIn)
            setVisible(false);
        return;
    }

    serveFrameworkEvents();
    // Drawn here and sent at once, a drawing reaches the server right after its last check in
    // paintOverChildren; the framework's own drawing, which follows, finds nothing left.
    auto* const peer = getPeer();
    x11::processPendingPaints(x11::windowOf(*peer));
    peer->performAnyPendingRepaintsNow();
    x11::flush(x11::frameworkConnection());
}

void EmbeddedEditorFrame::serveFrameworkEvents()
{
    auto* const framework = x11::frameworkConnection();
    if (x11::hasQueuedEvents(framework))
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(
            x11::fileDescriptorOf(framework));
}

void EmbeddedEditorFrame::standIn()
{
    windowDestroyed = true;
    stoodIn = createStandInWindow(x11::frameworkConnection(), watch->shape());
}

} // namespace veridane::wrappers
