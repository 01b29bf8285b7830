#include "PedalAberto.h"
#include "EditorAtivo.h"
#include "engine/Slot.h"

PedalAberto::PedalAberto (Slot* v, const FichaPedal* f) : vaga (v), ficha (f)
{
    if (vaga != nullptr && vaga->plugin != nullptr)
    {
        editorPlugin = criarEditorAtivo (*vaga->plugin);

        if (editorPlugin != nullptr)
            addAndMakeVisible (*editorPlugin);
    }
}

PedalAberto::~PedalAberto()
{
    if (editorPlugin != nullptr)
    {
        removeChildComponent (editorPlugin.get());
        editorPlugin.reset();
    }
}

void PedalAberto::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha (0.6f));
}

void PedalAberto::resized()
{
    if (editorPlugin != nullptr)
        editorPlugin->setTopLeftPosition (getWidth() / 2 - editorPlugin->getWidth() / 2, 48);
}
