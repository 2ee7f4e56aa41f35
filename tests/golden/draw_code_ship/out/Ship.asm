                     ;{DRAW_Ship_SPR
DRAW_Ship_SPR        LD HL,(SPRITE_VRAM_POS)
                     LD DE,62
                     LD A,170
                     AND (HL)
                     OR 65
                     LD (HL),A
                     INC HL
                     LD (HL),250
                     INC HL
                     ADD HL,DE
                     INC HL
                     LD A,85
                     AND (HL)
                     OR 136
                     LD (HL),A
                     INC HL
                     ADD HL,DE
                     RET
                     ;} end of DRAW_Ship_SPR
