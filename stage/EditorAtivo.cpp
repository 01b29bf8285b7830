#include "EditorAtivo.h"

EditorAtivo criarEditorAtivo (juce::AudioProcessor& plugin)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (plugin.getActiveEditor() != nullptr || ! plugin.hasEditor())
        return {};

    auto* editor = plugin.createEditorIfNeeded();

    // Between the check and the call nothing else runs on this thread, so what
    // comes back was made just now; still, never take an editor someone owns.
    if (editor == nullptr || plugin.getActiveEditor() != editor)
        return {};

    return EditorAtivo (editor);
}

void ApagarEditorAtivo::operator() (juce::AudioProcessorEditor* editor) const
{
    if (editor == nullptr)
        return;

    // The framework asserts when an editor still registered as active is
    // deleted; its wrappers call editorBeingDeleted first, and so do we.
    editor->processor.editorBeingDeleted (editor);
    delete editor;
}
