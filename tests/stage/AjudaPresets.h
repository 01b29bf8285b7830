#pragma once

#include "engine/Plataforma.h"
#include "stage/AjudaPalco.h"
#include "stage/BarraPresets.h"

/** Helpers for the preset bar tests: preset files in the test's own Music
    folder and a bar on a window of its own. */
namespace presets
{
    /** Writes a preset file holding an empty board; marca goes into a root
        attribute so a test can tell which write the file holds. */
    inline juce::File escrever (const juce::String& nomeArquivo, const juce::String& marca = {})
    {
        const auto pasta = CorvanaProcessor::pastaPresets();
        pasta.createDirectory();
        const auto arquivo = Plataforma::filho (pasta, nomeArquivo);
        arquivo.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Corvana versao=\"3\" marca=\"" + marca + "\"/>\n");
        return arquivo;
    }

    /** Counts the board notices. */
    struct Contador : CorvanaProcessor::Ouvinte
    {
        void boardMudou() override { ++avisos; }
        void vagaRemovida (Slot*) override {}
        int avisos = 0;
    };

    /** A processor and its preset bar, 470 x 40 at the top of a window. With
        naTela the window is put on the desktop, which modal dialogs need. */
    struct Bancada
    {
        explicit Bancada (bool naTela = false)
        {
            janela.setSize (900, 500);
            janela.addAndMakeVisible (*barra);
            barra->setBounds (0, 0, 470, 40);

            if (naTela)
            {
                janela.addToDesktop (0);
                janela.setVisible (true);
            }
        }

        ~Bancada()
        {
            barra.reset();
            AmbienteTeste::bombearMensagens (20);
        }

        /** The bar's open dialog once it is modal; null when none comes. */
        juce::AlertWindow* esperarDialogo()
        {
            AmbienteTeste::esperarAte ([this] { return barra != nullptr && barra->dialogo != nullptr
                                                       && barra->dialogo->isCurrentlyModal (false); }, 2000);
            return barra != nullptr ? barra->dialogo.get() : nullptr;
        }

        /** Clicks the dialog's button with this text, then lets the dialog end
            and every step it posted run. */
        static void apertar (juce::AlertWindow& d, const juce::String& texto)
        {
            juce::Component::SafePointer<juce::AlertWindow> seguro (&d);
            bool achou = false;

            for (auto* filho : d.getChildren())
                if (auto* botao = dynamic_cast<juce::TextButton*> (filho))
                    if (botao->getButtonText() == texto)
                    {
                        achou = true;
                        botao->triggerClick();
                    }

            ASSERT_TRUE (achou) << texto;
            AmbienteTeste::esperarAte ([&] { return seguro == nullptr || ! seguro->isCurrentlyModal (false); }, 2000);
            AmbienteTeste::bombearMensagens (30);
        }

        /** The texts of the dialog's buttons, in order. */
        static juce::StringArray botoes (const juce::AlertWindow& d)
        {
            juce::StringArray textos;

            for (auto* filho : d.getChildren())
                if (auto* botao = dynamic_cast<juce::TextButton*> (filho))
                    textos.add (botao->getButtonText());

            return textos;
        }

        std::unique_ptr<CorvanaProcessor> processador = palco::processadorPlugin();
        juce::Component janela;
        std::unique_ptr<BarraPresets> barra = std::make_unique<BarraPresets> (*processador);
    };
}
