# The sample level's sounds: two ambient sounds fixed on the map (a looping
# hum by the lamp and a chime that rings every few seconds), a spoken line on
# voice channel 0, the outdoor map's relaxed music (the music switch starts it
# at level start), and a footstep that the walking character's action sounds
# through an event function half way through each cycle.
import OAct
import Olvex
import OSound


def PlaceAmbientSounds():
    OSound.LoadSound("Sounds/FX/Hum.wav")
    OSound.LoadSound("Sounds/FX/Chime.wav")
    OSound.CreatePS("LampHum")
    for attr, value in (("Sound", "Hum"), ("X", 550.0), ("Y", 150.0), ("Z", 500.0), ("Volume", 0.5),
                        ("AttenIni", 200.0), ("AttenEnd", 1500.0)):
        OSound.SetPS("LampHum", attr, value)
    OSound.CreatePS("Bell")
    for attr, value in (("Sound", "Chime"), ("Loop", 0), ("MinInterval", 4.0), ("MaxInterval", 6.0),
                        ("X", 850.0), ("Y", 50.0), ("Z", 250.0), ("Volume", 0.4)):
        OSound.SetPS("Bell", attr, value)


def AddFootsteps():
    # The walk cycle of the character's class sounds a step at half volume.
    OSound.LoadSound("Sounds/FX/Click.wav")
    if OAct.GetClass("SampleChar") and OAct.GetAction("Walk"):
        OAct.SetAct("AddEventAtTime", OAct.GetAct("AnmTotalTime") / 4)
        OAct.SetAct("EventName", "Click:0.5")
        OAct.SetAct("EventFunc", "!AnmSoundEvent")


def SpeakLine():
    # The music dips while the line's voice is open; it is closed once the
    # line has been heard, and the music comes back.
    OSound.OpenVoice("Sounds/Voices/Line.mp3", 0)
    OSound.PlayVoice(0, "Sample")
    length = OSound.VoiceRemain(0, -1.0)
    Olvex.Print("SampleSound: the line lasts %.2f s\n" % length)
    Olvex.AddScheduledFunc(Olvex.GetTime() + length + 0.5, OSound.StopVoice, (0,), "SampleSound.StopLine")


def Start():
    # The sample ships one action tune (Music/Outdoor1.ogg): the music
    # switch draws among that many.
    Olvex.Set("iOutActionMusic", 1)
    PlaceAmbientSounds()
    AddFootsteps()
    SpeakLine()
