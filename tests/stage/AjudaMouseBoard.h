#pragma once

#include <vector>

#include "stage/AjudaBoardView.h"

/** Helpers for the board canvas's mouse, drawer and amplifier-slot tests. */
namespace palco
{
    /** A canvas test that plays the editor's part: the canvas is refreshed (and
        its cards settle) whenever the processor reports a board change, the
        drawer is painted so its items have their places, and the canvas's three
        callbacks are counted. */
    struct MouseTeste : public CanvasTeste,
                        private CorvanaProcessor::Ouvinte
    {
        MouseTeste (std::initializer_list<const char*> fixtures, std::initializer_list<const char*> pedais,
                    int largura = 1280, int altura = 600)
            : CanvasTeste (fixtures, pedais, largura, altura)
        {
            processador->ouvintes.add (this);
            canvas->onAbrirPedal = [this] (Slot* vaga) { abertos.push_back (vaga); };
            canvas->onMudou = [this] { ++mudancas; };
            canvas->onAtualizar = [this] { ++atualizacoes; };
            assentar();
        }

        ~MouseTeste() override
        {
            processador->ouvintes.remove (this);
        }

        /** Lets the cards reach their places and paints the drawer. */
        void assentar()
        {
            animarAteParar();
            pintarGaveta();
        }

        /** Paints the drawer into an image of the canvas's size (sets the items' areas). */
        juce::Image pintarGaveta()
        {
            juce::Image imagem (juce::Image::ARGB, juce::jmax (1, canvas->getWidth()), juce::jmax (1, canvas->getHeight()), true);
            juce::Graphics g (imagem);
            canvas->desenharBiblioteca (g);
            return imagem;
        }

        /** A mouse event on the canvas at p, pressed at inicio. */
        juce::MouseEvent evento (juce::Point<float> p, juce::Point<float> inicio, bool direito = false, int cliques = 1) const
        {
            const auto agora = juce::Time::getCurrentTime();
            const juce::ModifierKeys botoes (direito ? juce::ModifierKeys::rightButtonModifier
                                                     : juce::ModifierKeys::leftButtonModifier);
            return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, botoes,
                                     juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                     canvas.get(), canvas.get(), agora, inicio, agora, cliques, false);
        }

        /** Press and release at p without moving. */
        void clicar (juce::Point<float> p, bool direito = false)
        {
            canvas->mouseDown (evento (p, p, direito));
            canvas->mouseUp (evento (p, p, direito));
        }

        /** Press at de, drag in a few steps to para; released there unless soltar is false. */
        void arrastar (juce::Point<float> de, juce::Point<float> para, bool soltar = true)
        {
            canvas->mouseDown (evento (de, de));

            for (int passo = 1; passo <= 4; ++passo)
                canvas->mouseDrag (evento (de + (para - de) * ((float) passo / 4.0f), de));

            if (soltar)
                canvas->mouseUp (evento (para, de));
        }

        void mover (juce::Point<float> p)
        {
            canvas->mouseMove (evento (p, p));
        }

        /** The chain's identifiers in order. */
        std::vector<juce::String> ordem() const
        {
            std::vector<juce::String> ids;

            for (auto& v : processador->cadeia)
                ids.push_back (v->id);

            return ids;
        }

        Slot* vagaPorId (const juce::String& id) const
        {
            for (auto& v : processador->cadeia)
                if (v->id == id)
                    return v.get();

            return nullptr;
        }

        int cartaoDe (const juce::String& id) const
        {
            for (size_t i = 0; i < canvas->cartoes.size(); ++i)
                if (canvas->cartoes[i].vaga != nullptr && canvas->cartoes[i].vaga->id == id)
                    return (int) i;

            return -1;
        }

        /** The drawer item of this sheet, -1 when it is not in the drawer. */
        int itemDe (const juce::String& id) const
        {
            for (size_t k = 0; k < canvas->itensBiblioteca.size(); ++k)
                if (canvas->itensBiblioteca[k].ficha != nullptr && canvas->itensBiblioteca[k].ficha->id == id)
                    return (int) k;

            return -1;
        }

        juce::Rectangle<float> cartao (int i) const
        {
            return canvas->cartoes[(size_t) i].atual;
        }

        juce::Point<float> centroItem (const juce::String& id) const
        {
            const int k = itemDe (id);
            return k >= 0 ? canvas->itensBiblioteca[(size_t) k].area.getCentre() : juce::Point<float>();
        }

        std::vector<Slot*> abertos;
        int mudancas = 0;
        int atualizacoes = 0;

    private:
        void boardMudou() override
        {
            canvas->atualizar();
            assentar();
        }

        void fotosChegaram() override
        {
            canvas->atualizar();
        }

        void vagaRemovida (Slot* vaga) override
        {
            canvas->vagaRemovida (vaga);
        }
    };
}
