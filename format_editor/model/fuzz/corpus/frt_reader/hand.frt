@t:FRT
@i:KRV700
@v:1.00
@a:Tester
@c:Tervik AG
@d:Monday, January 05, 2026
@o:Sample formatsecond line
@l:KRV700_Basic
// hand-written

   %N  HAND
#W G
#L M rest ignored
#TC
#PT
&W 2.5 and more
&L1
&T1
&P1
@Dd0
@Df0.0
@Ds
$1110000 "x=%6.0f"004000041;101
