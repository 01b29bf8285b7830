#pragma once

#include <cstdlib>
#include <dlfcn.h>
#include <memory>
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/CorvanaProcessor.h"
#include "stage/CorvanaEditor.h"
#include "support/AjudaProcessador.h"
#include "support/AmbienteTeste.h"

/** Helpers for the stage tests. */
namespace palco
{
    /** A processor made as if the given wrapper had created it; with
        esperarFotos, once its catalogue's photos have been decoded. */
    inline std::unique_ptr<CorvanaProcessor> criarProcessador (juce::AudioProcessor::WrapperType tipo,
                                                               bool esperarFotos = true)
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (tipo);
        auto p = std::make_unique<CorvanaProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

        if (esperarFotos)
        {
            EXPECT_TRUE (p->catalogo.esperarFotos());
        }

        return p;
    }

    inline std::unique_ptr<CorvanaProcessor> processadorPlugin()
    {
        return criarProcessador (juce::AudioProcessor::wrapperType_VST3);
    }

    inline std::unique_ptr<CorvanaProcessor> processadorStandalone()
    {
        return criarProcessador (juce::AudioProcessor::wrapperType_Standalone);
    }

    /** Xlib's default error handler ends the process. The framework replaces
        it only inside a JUCEApplication, and on a bare X server (no window
        manager, so some window-manager atoms are None) it trips over harmless
        errors; the standalone program logs and goes on, so do the tests. */
    inline bool instalarTratadorErrosX()
    {
        using Tratador = int (*) (void*, void*);
        using Instalar = Tratador (*) (Tratador);

        void* biblioteca = dlopen ("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
        if (biblioteca == nullptr)
            return false;

        if (auto instalar = reinterpret_cast<Instalar> (dlsym (biblioteca, "XSetErrorHandler")))
            instalar ([] (void*, void*) { return 0; });

        return true;
    }

    /** A display is there (the suite runs under Xvfb). Pop-up menus, windows
        on the desktop and kiosk mode need one. */
    inline bool temTela()
    {
        const char* d = std::getenv ("DISPLAY");
        if (d == nullptr || *d == 0)
            return false;

        static const bool tratador = instalarTratadorErrosX();
        juce::ignoreUnused (tratador);
        return true;
    }

    /** An editor inside a document window on the desktop, as the standalone
        program shows it; the editor is not owned. */
    struct JanelaDoEditor : juce::DocumentWindow
    {
        explicit JanelaDoEditor (CorvanaEditor& editor, int botoes = juce::DocumentWindow::closeButton)
            : juce::DocumentWindow ("Corvana", juce::Colours::black, botoes)
        {
            setContentNonOwned (&editor, true);
            setTopLeftPosition (40, 40);
            setVisible (true);
        }

        ~JanelaDoEditor() override { clearContentComponent(); }
    };

    /** A plain chain slot, on or off, without a plug-in. */
    inline std::unique_ptr<Slot> vaga (const juce::String& id, bool ligado)
    {
        auto s = std::make_unique<Slot>();
        s->id = id;
        s->nome = id;
        s->ligado = ligado;
        return s;
    }
}
