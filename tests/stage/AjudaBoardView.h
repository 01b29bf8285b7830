#pragma once

#include <initializer_list>
#include <memory>
#include <gtest/gtest.h>

#include "stage/AjudaPalco.h"
#include "stage/BoardView.h"
#include "support/FixturesPedais.h"

/** Helpers for the board canvas tests. */
namespace palco
{
    /** A processor with the given fixture bundles installed (installed before it
        is created, so its catalogue holds them), the given pedals on its chain and
        a board canvas of the given size on it. */
    struct CanvasTeste
    {
        CanvasTeste (std::initializer_list<const char*> fixtures, std::initializer_list<const char*> pedais,
                     int largura = 1280, int altura = 600)
        {
            for (auto* f : fixtures)
                instalados = FixturesPedais::instalarFixture (f).isDirectory() && instalados;

            processador = processadorPlugin();

            for (auto* id : pedais)
                processador->adicionarPedal (id, (int) processador->cadeia.size());

            canvas = std::make_unique<BoardView> (*processador);
            canvas->setSize (largura, altura);
        }

        ~CanvasTeste()
        {
            canvas.reset();
            processador.reset();
        }

        /** Runs the animation until it stops; returns the number of steps, or -1
            when it never settled. */
        int animarAteParar (int maximo = 500)
        {
            for (int passo = 1; passo <= maximo; ++passo)
                if (! canvas->passoAnimacao())
                    return passo;

            return -1;
        }

        bool instalados = true;
        std::unique_ptr<CorvanaProcessor> processador;
        std::unique_ptr<BoardView> canvas;
    };

    /** The canvas painted into a new image of its size (scale 1). */
    inline juce::Image desenhar (BoardView& canvas)
    {
        juce::Image imagem (juce::Image::ARGB, canvas.getWidth(), canvas.getHeight(), true);
        juce::Graphics g (imagem);
        canvas.paint (g);
        return imagem;
    }

    /** The pixel holding the point (x, y). */
    inline juce::Colour pixel (const juce::Image& imagem, float x, float y)
    {
        return imagem.getPixelAt ((int) x, (int) y);
    }

    /** Each channel of the colour within tolerancia of the expected ARGB value. */
    inline ::testing::AssertionResult corProxima (juce::Colour obtida, juce::uint32 esperada, int tolerancia = 3)
    {
        const juce::Colour e (esperada);
        const bool perto = std::abs (obtida.getRed() - e.getRed()) <= tolerancia
                        && std::abs (obtida.getGreen() - e.getGreen()) <= tolerancia
                        && std::abs (obtida.getBlue() - e.getBlue()) <= tolerancia
                        && std::abs (obtida.getAlpha() - e.getAlpha()) <= tolerancia;

        if (perto)
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << "got " << obtida.toDisplayString (true) << ", expected " << e.toDisplayString (true);
    }

    inline void esperarRetangulo (juce::Rectangle<float> obtido, juce::Rectangle<float> esperado, float tolerancia = 1.0e-3f)
    {
        EXPECT_NEAR (obtido.getX(), esperado.getX(), tolerancia) << obtido.toString() << " vs " << esperado.toString();
        EXPECT_NEAR (obtido.getY(), esperado.getY(), tolerancia) << obtido.toString() << " vs " << esperado.toString();
        EXPECT_NEAR (obtido.getWidth(), esperado.getWidth(), tolerancia) << obtido.toString() << " vs " << esperado.toString();
        EXPECT_NEAR (obtido.getHeight(), esperado.getHeight(), tolerancia) << obtido.toString() << " vs " << esperado.toString();
    }
    /** How far the picture painted at onde in tela is from foto rescaled to
        onde's size: the mean, over a grid of points inside the fractions given
        by parte (of onde's width and height), of the summed differences of the
        red, green and blue channels (0 to 765). */
    inline double distanciaDaFoto (const juce::Image& tela, juce::Rectangle<float> onde, const juce::Image& foto,
                                   juce::Rectangle<float> parte = { 0.1f, 0.1f, 0.8f, 0.8f })
    {
        const int w = juce::roundToInt (onde.getWidth()), h = juce::roundToInt (onde.getHeight());
        const auto esperada = foto.rescaled (w, h, juce::Graphics::highResamplingQuality);
        double soma = 0.0;
        int n = 0;

        for (float fy = parte.getY(); fy < parte.getBottom(); fy += 0.1f)
            for (float fx = parte.getX(); fx < parte.getRight(); fx += 0.1f, ++n)
            {
                const auto a = tela.getPixelAt (juce::roundToInt (onde.getX() + fx * onde.getWidth()),
                                                juce::roundToInt (onde.getY() + fy * onde.getHeight()));
                const auto e = esperada.getPixelAt (juce::roundToInt (fx * onde.getWidth()), juce::roundToInt (fy * onde.getHeight()));
                soma += std::abs (a.getRed() - e.getRed()) + std::abs (a.getGreen() - e.getGreen())
                      + std::abs (a.getBlue() - e.getBlue());
            }

        return n > 0 ? soma / n : 0.0;
    }
}
