/*
 * Runs the editor's periodic work and handles its keys and the input channel menu. Each timer tick
 * moves the meters, brings buttons and stage state in line with the processor and the window, and
 * repaints the views when the switched-on signature differs from the last one shown. The channel
 * choice travels from the menu through a weak callback to the parameter, and the next tick reads
 * it back for the button's text.
 */
#include "CorvanaEditor.h"
#include "VisualStompara.h"
#include "LayoutPalco.h"
#include "engine/AnaliseEntrada.h"

#include <cmath>
#include <utility>

namespace
{
    // One row per channel mode: a short label for the button and a longer one for the menu. Both
    // are UTF-8 bytes, so they go through fromUTF8.
    struct ModoCanais
    {
        const char* botao;
        const char* item;
    };

    // Item ids are the index + 1; the last also stands for any other value.
    const ModoCanais modosCanais[] = {
        { "MONO 1+2", "Mono · entradas 1 + 2 (o baixo pode estar em qualquer uma)" },
        { "MONO 1",   "Mono · só a entrada 1" },
        { "MONO 2",   "Mono · só a entrada 2" },
        { "ESTÉREO",  "Estéreo · entradas 1 e 2" },
    };

    int valorCanais (const CorvanaProcessor& p)
    {
        // The lookup gives null for an unknown parameter; the first mode is then assumed.
        if (auto* valor = p.parametros.getRawParameterValue ("entrada_canais"))
            return (int) valor->load();

        return 0;
    }
}

// Maps a linear peak to a 0 to 1 bar covering -60 to +6 dB. A peak of 1.0 is 0 dB, so 60 / 66,
// about 0.91. The bar rises at once and falls 0.04 per call, so from 0.91 it takes 23 silent calls
// to empty.
float CorvanaEditor::atualizarNivel (float nivel, float pico) noexcept
{
    // "pico > 0" is false for NaN, so a broken peak reads as silence.
    auto dB = pico > 0.0f ? juce::jmax (20.0f * std::log10 (pico), -60.0f) : -60.0f;
    dB = juce::jmin (dB, 6.0f);
    const auto alvo = (dB + 60.0f) / 66.0f;

    if (alvo > nivel)
        return alvo;

    return juce::jmax (0.0f, nivel - 0.04f);
}

// The bound is 3, not 4, because row 3 also serves as the fallback: 3, -1 and 7 all give its
// label.
juce::String CorvanaEditor::textoCanais (int indice)
{
    return juce::String::fromUTF8 (modosCanais[juce::isPositiveAndBelow (indice, 3) ? indice : 3].botao);
}

// Packs the chain length and the on states into one number. With 3 slots, the first and third on,
// 3 ^ 1 ^ 4 gives 6; switching the first off gives 7. Bit 63 is kept for the first amp, which the
// slots never reach because their bit is i % 62.
juce::uint64 CorvanaEditor::assinaturaLigados (const CorvanaProcessor& p)
{
    auto s = (juce::uint64) p.cadeia.size();

    for (size_t i = 0; i < p.cadeia.size(); ++i)
        if (p.cadeia[i] != nullptr && p.cadeia[i]->ligado.load())
            s ^= (juce::uint64) 1 << (i % 62);

    if (p.amps[0] != nullptr && p.amps[0]->ligado.load())
        s ^= (juce::uint64) 1 << 63;

    return s;
}

void CorvanaEditor::timerCallback()
{
    // The exchange reads and clears the peak in one step, so a value written in between is not
    // lost.
    nivelEntrada = atualizarNivel (nivelEntrada, processador.picoEntrada.exchange (0.0f));
    nivelSaida = atualizarNivel (nivelSaida, processador.picoSaida.exchange (0.0f));
    repaint (regiaoMedidores (medidorEntrada, medidorSaida));

    botaoTap.atualizarLed();

    const auto texto = textoCanais (valorCanais (processador));
    if (botaoCanais.getButtonText() != texto)
        botaoCanais.setButtonText (texto);

    const auto telaCheia = estaEmTelaCheia();
    if (botaoTelaCheia.getToggleState() != telaCheia)
        botaoTelaCheia.setToggleState (telaCheia, juce::dontSendNotification);

    // Kiosk mode ended by other means: the window gets its frame back all the same.
    if (! telaCheia && molduraAntes.janela != nullptr
        && juce::Desktop::getInstance().getKioskModeComponent() != molduraAntes.janela.getComponent())
        restaurarMoldura (std::exchange (molduraAntes, {}));

    // Tested before the counter goes up, while the preset bar's test comes after, so the two never
    // fall on the same tick.
    if (contadorTicks % 24 == 0 && ehStandalone())
        verificarEntrada();

    // abrirPedal and abrirPainelMidi turn this off at once; closing them does not turn it back on,
    // so this tick does.
    const auto livre = pedalAberto == nullptr && painelMidi == nullptr && barraPresets.dialogo == nullptr;
    if (livre != boardView.palcoLivre)
        boardView.definirPalcoLivre (livre);

    ++contadorTicks;
    if (contadorTicks % 12 == 0)
        barraPresets.atualizar();

    // mostrarSoLigados stores this signature too, so a change it has already painted is not
    // painted again here.
    const auto s = assinaturaLigados (processador);
    if (s != assinaturaPedais)
    {
        assinaturaPedais = s;
        atualizarVistas();
    }

    // Last: painting can run messages of the window.
    repintarSemVBlank();
}

void CorvanaEditor::repintarSemVBlank()
{
    // Recent vertical blanks mean painting is running by itself; pending repaints are forced only
    // after they have been absent for esperaSemVBlankMs.
    if (juce::Time::getMillisecondCounter() - ultimoVBlank < esperaSemVBlankMs)
        return;

    if (auto* janela = getPeer())
        janela->performAnyPendingRepaintsNow();
}

void CorvanaEditor::verificarEntrada()
{
    const auto a = analisarEntrada (processador);
    // Two cases exclude each other: no usable input while candidates exist, or a chosen input that
    // is silent. The third argument of mostrar tells them apart.
    const auto semEntrada = a.standalone && a.entradaNenhumaOuEmbutida && ! a.candidatas.isEmpty();
    const auto muda = a.standalone && ! a.entradaNenhumaOuEmbutida && a.entradaMuda;
    const auto querAviso = (semEntrada || muda) && ! avisoEntrada.dispensado
                           && painelMidi == nullptr && ! avisoMidi.isVisible();

    if (querAviso)
        avisoEntrada.mostrar (a.nomeEntrada, a.candidatas, ! semEntrada, a.erroTroca);
    else if (avisoEntrada.isVisible())
        avisoEntrada.setVisible (false);
}

void CorvanaEditor::desenharMedidor (juce::Graphics& g, juce::Rectangle<int> barra, float nivel,
                                     const juce::String& rotulo, const juce::Slider& knob)
{
    const auto b = barra.toFloat();
    const auto caixa = caixaLeituraMedidor (barra);

    g.setColour (juce::Colour (VisualStompara::Cores::textoApagado));
    g.setFont (juce::Font (10.5f, juce::Font::bold));
    g.drawText (rotulo, caixa, juce::Justification::centredLeft, true);

    // Rounding a value just below zero must not show "-0.0 dB".
    auto valor = knob.getValue();
    if (std::abs (valor) < 0.05)
        valor = 0.0;

    g.setFont (juce::Font (10.5f));
    g.drawText (juce::String (valor, 1) + " dB", caixa, juce::Justification::centredRight, true);

    g.setColour (juce::Colour (VisualStompara::Cores::pocoMedidor));
    g.fillRoundedRectangle (b, 2.0f);

    // The gradient spans the whole bar, not the filled part, so a colour stays at a fixed level:
    // the 0.78 stop sits near -8.5 dB.
    juce::ColourGradient gradiente (juce::Colour (0xff3fbf6a), b.getX(), 0.0f,
                                    juce::Colour (VisualStompara::Cores::luzAcesa), b.getRight(), 0.0f, false);
    gradiente.addColour (0.78, juce::Colour (0xffffc23c));
    g.setGradientFill (gradiente);
    g.fillRoundedRectangle (b.getX() + 1.0f, b.getY() + 1.0f,
                            juce::jmax (0.0f, (b.getWidth() - 2.0f) * nivel),
                            juce::jmax (0.0f, b.getHeight() - 2.0f), 1.5f);
}

bool CorvanaEditor::keyPressed (const juce::KeyPress& tecla)
{
    const auto codigo = tecla.getKeyCode();
    // A held mouse button would otherwise break the exact comparison with Ctrl below.
    const auto mods = tecla.getModifiers().withoutMouseButtons();

    // A modal dialog (a preset dialog, a menu) passes the keys it does not use
    // up to the window: the window must not change beneath it.
    const auto telaCheiaLivre = juce::Component::getCurrentlyModalComponent() == nullptr;

    if ((codigo == 'f' || codigo == 'F') && mods == juce::ModifierKeys (juce::ModifierKeys::ctrlModifier))
    {
        if (! telaCheiaLivre)
            return false;

        alternarTelaCheia();
        return true;
    }

    if (codigo == juce::KeyPress::F11Key)
    {
        if (! telaCheiaLivre)
            return false;

        alternarTelaCheia();
        return true;
    }

    // Each press undoes one layer, in this order: MIDI learn, the MIDI panel, the pedal page, full
    // screen. Stopping learn therefore leaves the panel open.
    if (codigo == juce::KeyPress::escapeKey && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown())
    {
        if (processador.alvoAprendizado.isNotEmpty())
        {
            pararAprendizado();
            return true;
        }

        if (painelMidi != nullptr)
        {
            fecharPainelMidi();
            return true;
        }

        if (pedalAberto != nullptr)
        {
            fecharPedalAberto();
            return true;
        }

        if (estaEmTelaCheia())
        {
            alternarTelaCheia();
            return true;
        }
    }

    // False lets the key travel on to whoever else may want it.
    return false;
}

void CorvanaEditor::aoClicarCanais() { mostrarMenuCanais(); }

void CorvanaEditor::mostrarMenuCanais()
{
    if (processador.parametros.getParameter ("entrada_canais") == nullptr)
        return;

    VisualStompara::mostrarMenu (menuCanais(),
                                 juce::PopupMenu::Options().withMousePosition().withTargetComponent (&botaoCanais),
                                 respostaMenuCanais());
}

juce::PopupMenu CorvanaEditor::menuCanais() const
{
    const auto c = valorCanais (processador);

    juce::PopupMenu menu;
    menu.addSectionHeader ("Canais da entrada");

    // Ids start at 1 because a menu closed without a choice returns 0.
    for (int i = 0; i < 4; ++i)
        menu.addItem (i + 1, juce::String::fromUTF8 (modosCanais[i].item), true, c + 1 == i + 1);

    return menu;
}

std::function<void (int)> CorvanaEditor::respostaMenuCanais()
{
    // The result may come after the editor is gone (the host closed the window
    // with the menu open): look everything up again through a weak pointer.
    return [seguro = juce::Component::SafePointer<CorvanaEditor> (this)] (int resultado)
    {
        if (seguro != nullptr)
            seguro->aplicarCanaisEntrada (resultado);
    };
}

void CorvanaEditor::aplicarCanaisEntrada (int resultado)
{
    if (resultado <= 0)
        return;

    auto* parametro = processador.parametros.getParameter ("entrada_canais");
    if (parametro == nullptr)
        return;

    // Id 3 becomes value 2, then the 0 to 1 form that setValueNotifyingHost expects.
    const auto valor = parametro->convertTo0to1 (parametro->getNormalisableRange().snapToLegalValue ((float) (resultado - 1)));

    // The gesture pair lets the host record this as one complete user change.
    parametro->beginChangeGesture();
    parametro->setValueNotifyingHost (valor);
    parametro->endChangeGesture();

    repaint();
}
