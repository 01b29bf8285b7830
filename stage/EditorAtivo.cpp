#include "EditorAtivo.h"

std::unique_ptr<juce::AudioProcessorEditor> criarEditorAtivo (juce::AudioProcessor& plugin)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (plugin.getActiveEditor() != nullptr || ! plugin.hasEditor())
        return {};

    auto* editor = plugin.createEditorIfNeeded();

    // Between the check and the call nothing else runs on this thread, so what
    // comes back was made just now; still, never take an editor someone owns.
    if (editor == nullptr || plugin.getActiveEditor() != editor)
        return {};

    return std::unique_ptr<juce::AudioProcessorEditor> (editor);
}
