#pragma once

#include "stage/AjudaPalco.h"
#include "support/AjudaMidi.h"

/** Helpers for the tests of the MIDI panel, the learn banner and the tap button. */
namespace palcoMidi
{
    /** Empty preset files with these names in the presets folder. */
    inline void criarPresets (std::initializer_list<const char*> nomes)
    {
        const auto pasta = CorvanaProcessor::pastaPresets();
        ASSERT_TRUE (pasta.createDirectory());

        for (auto* nome : nomes)
            ASSERT_TRUE (pasta.getChildFile (juce::String::fromUTF8 (nome) + ".corvset").replaceWithText ("<Corvana/>"));
    }

    /** Appends a binding to the processor's map, as a map file may hold it. */
    inline void ligar (CorvanaProcessor& p, const juce::String& acao, int tipo, int canal, int numero, bool seguir = false)
    {
        p.mapaMidi.ligacoes.push_back ({ acao, { tipo, canal, numero }, seguir });
    }

    /** The map as the file on disk holds it now. */
    inline MapaMidi mapaDoArquivo()
    {
        MapaMidi mapa;
        mapa.carregar();
        return mapa;
    }

    /** The number of bindings of a key in a map. */
    inline int contar (const MapaMidi& mapa, const juce::String& acao)
    {
        return (int) std::count_if (mapa.ligacoes.begin(), mapa.ligacoes.end(),
                                    [&] (const LigacaoMidi& l) { return l.acao == acao; });
    }

    /** A synthetic mouse press on c at pos (component coordinates). */
    inline juce::MouseEvent pressao (juce::Component& c, juce::Point<float> pos,
                                     juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        const auto agora = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, mods,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &c, &c, agora, pos, agora, 1, false);
    }

    /** Clicks a button as the player would and lets the click arrive. */
    inline void clicar (juce::Button& botao)
    {
        botao.triggerClick();
        AmbienteTeste::bombearMensagens (20);
    }

    /** The ARGB colour of one pixel of the component painted alone. */
    inline juce::Colour pixel (juce::Component& c, int x, int y)
    {
        juce::Image imagem (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        juce::Graphics g (imagem);
        c.paintEntireComponent (g, false);
        return imagem.getPixelAt (x, y);
    }
}
